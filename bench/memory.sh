#!/usr/bin/env bash
# Memory follows the image, not the input: peak memory (GNU time's maximum
# resident size) of tarvoss-cli beside an earlier commit's, each case in one
# run, with its target. A stretch of a large sparse --bin, an endless
# standard input, a --compare listing of a million stretches, and thousands
# of inputs under a small descriptor limit.
# usage: bench/memory.sh [COMMIT [BIN_DIR]]   (default: 5c91854, build/bin)
set -uo pipefail
commit=${1:-5c91854}
source "$(dirname "$0")/preamble.sh" memory.sh memory "${2:-$(dirname "$0")/../build/bin}" "" /usr/bin/time python3
current=$cli
bench_build_commit "$commit" same-as RelWithDebInfo
old=$built_cli short=$built_short
cd "$ram" || exit 1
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

echo "| case | target | $short | now |"
echo "|---|---|---|---|"
for row in "stretch|a 4 KiB stretch of a 2 GiB sparse --bin|≤ 64 MB" \
    "endless|an endless standard input (8 GiB of zeros) as --bin|≤ 128 MB, exit 1 at --max-size" \
    "compare-text|--compare, 1,048,576 differing stretches listed as text|≤ 96 MB" \
    "compare-json|--compare --json, 1,048,576 differing stretches|≤ 96 MB" \
    "inputs|5,000 inputs under ulimit -n 256|exit 0"; do
    IFS='|' read -r name what target <<<"$row"
    echo "| $what | $target | $(measure "$old" "$name") | $(measure "$current" "$name") |"
done
