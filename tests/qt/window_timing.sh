#!/usr/bin/env bash
# Times converting the 20 MB benchmark input inside the window against the
# command-line converter on the same input, runs interleaved; prints medians,
# fastest runs and processor times, and their ratios. Other work on the
# machine shows in the medians first.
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
printf ':00000001FF\n' >"$work/start.hex"

# Wall and processor (user + system) seconds of one command.
timed() {
    local TIMEFORMAT='%R %U %S' report
    report=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$report"
}

cli_wall=() cli_cpu=() start_wall=() window_wall=() window_cpu=() message_wall=()
for ((run = 0; run < runs; ++run)); do
    rm -f "$work"/*.bin*
    read -r wall cpu < <(timed "$bin/tarvoss-cli" "$input" "$work/bench.bin")
    cli_wall+=("$wall") cli_cpu+=("$cpu")
    read -r wall _ < <(timed "$bin/tarvoss-cli" "$work/start.hex" "$work/start.bin")
    start_wall+=("$wall")
    rm -f "$work"/*.bin*
    read -r converted shown cpu _ < <(QT_QPA_PLATFORM=offscreen "$bin/window_timing" "$input" 2>/dev/null)
    window_wall+=("$converted") message_wall+=("$shown") window_cpu+=("$cpu")
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fastest() { sort -n | head -1; }
of() { local pick=$1; shift; printf '%s\n' "$@" | "$pick"; }

echo "input: $(stat -c %s "$input") bytes, $(wc -l <"$input") lines; $runs runs each"
printf '%-44s %8s %8s\n' "" median fastest
printf '%-44s %8s %8s\n' "tarvoss-cli, whole process" "$(of median "${cli_wall[@]}")" "$(of fastest "${cli_wall[@]}")"
printf '%-44s %8s %8s\n' "tarvoss-cli, start-up alone (one-line input)" "$(of median "${start_wall[@]}")" "$(of fastest "${start_wall[@]}")"
printf '%-44s %8s %8s\n' "window, click on Convert to the bar hidden" "$(of median "${window_wall[@]}")" "$(of fastest "${window_wall[@]}")"
printf '%-44s %8s %8s\n' "window, click on Convert to the message" "$(of median "${message_wall[@]}")" "$(of fastest "${message_wall[@]}")"
printf '%-44s %8s %8s\n' "processor time, tarvoss-cli whole process" "$(of median "${cli_cpu[@]}")" "$(of fastest "${cli_cpu[@]}")"
printf '%-44s %8s %8s\n' "processor time, window's thread converting" "$(of median "${window_cpu[@]}")" "$(of fastest "${window_cpu[@]}")"
awk -v cm="$(of median "${cli_wall[@]}")" -v cf="$(of fastest "${cli_wall[@]}")" \
    -v wm="$(of median "${window_wall[@]}")" -v wf="$(of fastest "${window_wall[@]}")" \
    -v pc="$(of median "${cli_cpu[@]}")" -v pw="$(of median "${window_cpu[@]}")" 'BEGIN {
    printf "ratio window / cli: medians %.2f, fastest runs %.2f, processor time (medians) %.2f\n", wm / cm, wf / cf, pw / pc }'
