#!/usr/bin/env bash
# Times converting the 20 MB benchmark input inside the window against the
# command-line converter on the same input; prints the medians and their ratio.
# usage: window_timing.sh BIN_DIR [RUNS]   (BIN_DIR holds tarvoss-cli and window_timing)
set -euo pipefail
bin=$(cd "$1" && pwd); runs=${2:-15}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
input=$work/bench.hex

# A 64 KiB image in 16-byte data records, then extended-address records
# that change nothing up to 20 MB, then the end.
awk 'BEGIN { for (a = 0; a < 65536; a += 16) {
    line = sprintf("10%04X00", a); sum = 16 + int(a / 256) + a % 256
    for (i = 0; i < 16; i++) { b = (a * 7 + i * 13) % 256; line = line sprintf("%02X", b); sum += b }
    printf ":%s%02X\r\n", line, (256 - sum % 256) % 256 } }' >"$input"
have=$(stat -c %s "$input")
{ yes ':020000040000FA' || true; } | head -c $(( (20000000 - have - 12) / 16 * 16 )) >>"$input"
printf ':00000001FF\n' >>"$input"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fastest() { sort -n | head -1; }
printf ':00000001FF\n' >"$work/empty.hex"
cli_times=() window_times=() message_times=() start_times=()
for ((run = 0; run < runs; ++run)); do
    rm -f "$work"/bench.bin*
    start=$EPOCHREALTIME
    "$bin/tarvoss-cli" "$input" "$work/bench.bin" >/dev/null
    end=$EPOCHREALTIME
    cli_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    start=$EPOCHREALTIME
    "$bin/tarvoss-cli" "$work/empty.hex" "$work/empty.bin" >/dev/null
    end=$EPOCHREALTIME
    start_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
    rm -f "$work"/bench.bin* "$work"/empty.bin*
    read -r converted shown _ < <(QT_QPA_PLATFORM=offscreen "$bin/window_timing" "$input" 2>/dev/null)
    window_times+=("$converted") message_times+=("$shown")
done
cli=$(printf '%s\n' "${cli_times[@]}" | median)
window=$(printf '%s\n' "${window_times[@]}" | median)
message=$(printf '%s\n' "${message_times[@]}" | median)
started=$(printf '%s\n' "${start_times[@]}" | median)
cli_fastest=$(printf '%s\n' "${cli_times[@]}" | fastest)
window_fastest=$(printf '%s\n' "${window_times[@]}" | fastest)
echo "input: $(stat -c %s "$input") bytes, $(wc -l <"$input") lines; $runs runs each"
echo "tarvoss-cli (whole process):          median ${cli} s"
echo "window, click on Convert to the bar hidden: median ${window} s"
echo "window, click on Convert to the message:    median ${message} s"
echo "tarvoss-cli on a one-line input (its start-up): median ${started} s"
echo "fastest runs: tarvoss-cli ${cli_fastest} s, window to the bar hidden ${window_fastest} s"
awk -v c="$cli" -v w="$window" -v s="$started" 'BEGIN {
    printf "ratio window / cli: %.2f (%.2f against the cli without its start-up)\n", w / c, w / (c - s) }'
awk -v c="$cli_fastest" -v w="$window_fastest" 'BEGIN { printf "ratio of the fastest runs: %.2f\n", w / c }'
