#!/usr/bin/env bash
# Memory follows the image, not the input: peak memory (GNU time's maximum
# resident size) of tarvoss-cli beside an earlier commit's, each case in one
# run, with its target. A stretch of a large sparse --bin, an endless
# standard input, a --compare listing of a million stretches, and thousands
# of inputs under a small descriptor limit.
# usage: bench/memory.sh [COMMIT [BIN_DIR]]   (default: 5c91854, build/bin)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-5c91854}
bin=$(cd "${2:-$root/build/bin}" && pwd)
current=$bin/tarvoss-cli
[ -x "$current" ] || { echo "memory.sh: $current is missing" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "memory.sh: GNU time (package time) is missing" >&2; exit 1; }

sha=$(git -C "$root" rev-parse --verify --quiet "$commit^{commit}") || { echo "memory.sh: no commit $commit" >&2; exit 1; }
built=$root/build-bench/same-as/${sha:0:7}
old=$built/build/bin/tarvoss-cli
if [ ! -x "$old" ]; then
    rm -rf "$built" && mkdir -p "$built/source"
    git -C "$root" archive "$sha" | tar -x -C "$built/source"
    cmake -S "$built/source" -B "$built/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOSS_WITH_QT=OFF \
        -DBUILD_TESTING=OFF -DTARVOSS_PACKAGING=OFF >"$built/configure.log" 2>&1 &&
        cmake --build "$built/build" --target tarvoss-cli Plemondra >"$built/build.log" 2>&1 ||
        { echo "memory.sh: building ${sha:0:7} failed; see $built/build.log" >&2; exit 1; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
truncate -s 2G sparse.bin
head -c 2097152 /dev/zero >zeros.bin
python3 -c 'import sys; sys.stdout.buffer.write(bytes([0, 1]) * 1048576)' >every-other.bin
mkdir many && awk 'BEGIN { for (i = 0; i < 5000; i++) {
    sum = (1 + int(i / 256) + i % 256 + i % 256) % 256
    printf ":01%04X00%02X%02X\n:00000001FF\n", i, i % 256, (256 - sum) % 256 > sprintf("many/%04d.hex", i) } }'

# One case for one build: "peak MB, exit code". The outputs land in files, never over /dev/null.
measure() {  # program case
    local program=$1 status
    rm -f out.* peak.txt
    case "$2" in
        stretch) /usr/bin/time -f %M -o peak.txt "$program" -q -x --start 0x40000000 --end 0x40001000 -o out.bin \
                     --bin 0=sparse.bin 2>err.txt ;;
        endless) head -c 8G /dev/zero | /usr/bin/time -f %M -o peak.txt "$program" -q -x -o out.bin --bin 0=- 2>err.txt ;;
        compare-text) /usr/bin/time -f %M -o peak.txt "$program" --compare --max-diffs 2000000 --bin 0=zeros.bin \
                          --bin 0=every-other.bin >out.txt 2>err.txt ;;
        compare-json) /usr/bin/time -f %M -o peak.txt "$program" --compare --json --max-diffs 2000000 --bin 0=zeros.bin \
                          --bin 0=every-other.bin >out.json 2>err.txt ;;
        inputs) (ulimit -n 256 && exec /usr/bin/time -f %M -o peak.txt "$program" -q -x -o out.bin many/*.hex) 2>err.txt ;;
    esac
    status=$?
    awk -v kb="$(tail -n 1 peak.txt)" -v status="$status" 'BEGIN { printf "%.1f MB, exit %s", kb / 1024, status }'
}

echo "| case | target | ${sha:0:7} | now |"
echo "|---|---|---|---|"
for row in "stretch|a 4 KiB stretch of a 2 GiB sparse --bin|≤ 64 MB" \
    "endless|an endless standard input (8 GiB of zeros) as --bin|≤ 128 MB, exit 1 at --max-size" \
    "compare-text|--compare, 1,048,576 differing stretches listed as text|≤ 96 MB" \
    "compare-json|--compare --json, 1,048,576 differing stretches|≤ 96 MB" \
    "inputs|5,000 inputs under ulimit -n 256|exit 0"; do
    IFS='|' read -r name what target <<<"$row"
    echo "| $what | $target | $(measure "$old" "$name") | $(measure "$current" "$name") |"
done
