#!/usr/bin/env bash
# Merging four inputs of 4 MiB against converting the one 16 MiB input they
# were cut from: instructions (callgrind, whole process) and wall medians of
# paired hyperfine runs on a memory-backed folder; the two images compared.
# usage: bench/merge.sh [BIN_DIR [WORK]]   (default: build-bench/bin, build-bench/merge)
#        TARVOSS_RUNS=N   runs for each (default 7)
set -euo pipefail
source "$(dirname "$0")/preamble.sh" merge.sh merge "${1:-}" "${2:-}" hyperfine valgrind
runs=${TARVOSS_RUNS:-7}

[ -s "$work/whole.hex" ] || "$bin/tarvoss-test-input" linear $((16 * 1024 * 1024)) "$work/whole.hex"
# Cut at every 64th type 04 record: four stretches of 4 MiB, each a file of its own.
awk -v out="$ram/part" '
    substr($0, 8, 2) == "04" { part = int(bases / 64); bases++ }
    substr($0, 8, 2) == "01" { for (k = 0; k < 4; k++) print > (out k ".hex"); next }
    { print > (out part ".hex") }' "$work/whole.hex"
cp "$work/whole.hex" "$ram/whole.hex"

one="$cli -q -x $ram/whole.hex $ram/one.bin"
four="$cli -q -x -o $ram/four.bin $ram/part0.hex $ram/part1.hex $ram/part2.hex $ram/part3.hex"
$one && $four && cmp -s "$ram/one.bin" "$ram/four.bin" || { echo "merge.sh: the merged image differs" >&2; exit 1; }

count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/Collected/ { print $4 }'; }
one_count=$(count $one) four_count=$(count $four)
# Every run writes a new file: an image replaced would leave a backup each run.
hyperfine -N -w 1 -r "$runs" --prepare "rm -f $ram/one.bin $ram/four.bin" --export-json "$work/hyperfine.json" "$one" "$four" >"$work/hyperfine.log" 2>&1
median() { python3 -c "import json,sys; t=sorted(json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['times']); print(t[len(t)//2])" "$work/hyperfine.json" "$1"; }
echo "Merging 4 inputs of 4 MiB against one 16 MiB input ($(date -u '+%F %H:%M') UTC):"
echo
echo "| measure | one input | four inputs | ratio | target |"
echo "|---|---|---|---|---|"
awk -v a="$one_count" -v b="$four_count" -v c="$(median 0)" -v d="$(median 1)" 'BEGIN {
    printf "| instructions | %d | %d | %.3f | <= 1.2x: %s |\n", a, b, b / a, ((b / a <= 1.2) ? "met" : "MISSED")
    printf "| wall, median s | %.3f | %.3f | %.3f | <= 1.2x: %s |\n", c, d, d / c, ((d / c <= 1.2) ? "met" : "MISSED")
}'
