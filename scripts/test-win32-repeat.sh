#!/usr/bin/env bash
# Runs the Windows suite (scripts/test-win32.sh) RUNS times in a row on a
# fresh clone of HEAD, the first run building it and every run creating its
# own Wine prefix; with --beside, a second clone meanwhile runs the suite in
# a loop in prefixes of its own. Prints each run's time and outcome, its
# slowest cases, and a summary; the logs of failed runs are kept in
# build-win32/repeat-logs.
# usage: scripts/test-win32-repeat.sh [--beside] [RUNS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
beside=0
if [ "${1:-}" = "--beside" ]; then beside=1; shift; fi
runs=${1:-20}
root=$(pwd)
git diff --quiet HEAD || echo "test-win32-repeat: uncommitted changes are not in the clones"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-repeat.XXXXXX")
loop_pid=
cleanup() {
    if [ -n "$loop_pid" ]; then kill -- "-$loop_pid" 2>/dev/null || true; wait "$loop_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
logs=$root/build-win32/repeat-logs
rm -rf "$logs"

git clone -q "$root" "$work/a"
if [ "$beside" -eq 1 ]; then
    git clone -q "$root" "$work/b"
    (cd "$work/b" && scripts/test-win32.sh >"$work/b-build.log" 2>&1) || echo "the clone beside failed its first run"
    # In a process group of its own, so that all of it can be stopped.
    setsid bash -c 'n=0; while :; do n=$((n + 1)); if (cd "$1" && scripts/test-win32.sh) >"$2/b-$n.log" 2>&1;
        then echo pass >>"$2/b-results"; else echo fail >>"$2/b-results"; fi; done' _ "$work/b" "$work" &
    loop_pid=$!
fi

times=() passes=0
for ((run = 1; run <= runs; ++run)); do
    start=$(date +%s.%N)
    if (cd "$work/a" && scripts/test-win32.sh) >"$work/a.log" 2>&1; then outcome=passed; passes=$((passes + 1)); else outcome=FAILED; fi
    seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
    times+=("$seconds")
    slowest=$(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$work/a.log" | awk '{ print $(NF-1), $4 }' | sort -rn | head -n 3 |
        awk '{ printf "%s %ss, ", $2, $1 }')
    echo "run $run: $outcome in ${seconds} s; slowest: ${slowest%, }"
    if [ "$outcome" = FAILED ]; then
        mkdir -p "$logs"
        cp "$work/a.log" "$logs/run-$run.log"
        grep -E "^FAIL|Failed|\*\*\*" "$work/a.log" | head -n 5 || true
    fi
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "passed $passes of $runs; seconds: first (fresh clone, building) ${times[0]}, \
fastest $(head -n 1 <<<"$sorted"), median $(awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' <<<"$sorted"), \
slowest $(tail -n 1 <<<"$sorted")"
if [ "$beside" -eq 1 ]; then
    echo "beside: $(grep -c pass "$work/b-results" 2>/dev/null || true) passed, $(grep -c fail "$work/b-results" 2>/dev/null || true) failed"
fi
[ "$passes" -eq "$runs" ]
