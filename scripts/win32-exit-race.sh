#!/usr/bin/env bash
# Counts crashes at exit of a short Windows test program: one quick test of
# core_tests.exe run RUNS times under Wine, pinned to one processor that two
# busy loops keep contended, so that a thread the program starts may still
# be starting when the program ends.
# usage: scripts/win32-exit-race.sh [RUNS]   (default 800; needs build-win32)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-800}
[ -x build-win32/bin/core_tests.exe ] || { echo "win32-exit-race: build build-win32 first (make test-win32)" >&2; exit 1; }
cpu=$(( $(nproc) - 1 ))
busy=()
stop() { for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop EXIT
for _ in 1 2; do taskset -c "$cpu" bash -c 'while :; do :; done' & busy+=($!); done
count() {
    local crashes=0
    for ((run = 0; run < runs; ++run)); do
        taskset -c "$cpu" wine build-win32/bin/core_tests.exe --gtest_filter=OutputName.LastFourCharactersBecomeBin \
            >/dev/null 2>&1 || crashes=$((crashes + 1))
    done
    echo "$crashes of $runs runs ended in a crash"
}
export -f count
export runs cpu
scripts/wine-session.sh bash -c count
