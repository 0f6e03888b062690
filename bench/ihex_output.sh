#!/usr/bin/env bash
# Intel HEX output of a 16 MiB image at 0x08000000: tarvoss-cli -x -O ihex
# from the flat image (--bin), as srec_cat and GNU objcopy write it, and
# from the image's own HEX; each output read back and compared.
# Wall medians of runs in turn on a memory-backed folder; "faster by" is
# the median of each round's ratio.
# usage: bench/ihex_output.sh [BIN_DIR [WORK]]   (default: build-bench/bin, build-bench/ihex)
#        TARVOSS_RUNS=N   runs for each (default 7)
set -euo pipefail
source "$(dirname "$0")/preamble.sh" ihex_output.sh ihex "${1:-}" "${2:-}" objcopy srec_cat python3
runs=${TARVOSS_RUNS:-7}

[ -s "$work/image.hex" ] || "$bin/tarvoss-test-input" linear $((16 * 1024 * 1024)) "$work/image.hex"
cp "$work/image.hex" "$ram/image.hex"
"$bin/tarvoss-cli" -q -x "$ram/image.hex" "$ram/image.bin"
start=0x08000000

tarvoss="$bin/tarvoss-cli -q -x -O ihex -o $ram/tarvoss.hex --bin $start=$ram/image.bin"
from_hex="$bin/tarvoss-cli -q -x -O ihex $ram/image.hex $ram/from_hex.hex"
srec="srec_cat $ram/image.bin -binary -offset $start -o $ram/srec.hex -intel"
objcopy="objcopy -I binary -O ihex --change-addresses $start $ram/image.bin $ram/objcopy.hex"
# Each output is the same image again.
for name in tarvoss from_hex srec objcopy; do
    eval "${!name}" 2>/dev/null
    "$bin/tarvoss-cli" -q -x "$ram/$name.hex" "$ram/$name.bin" 2>/dev/null
    cmp -s "$ram/$name.bin" "$ram/image.bin" || { echo "ihex_output.sh: $name's HEX is another image" >&2; exit 1; }
done

# Every run writes a new file (an image replaced would leave a backup each
# run), the four in turn round after round.
"$root/bench/interleaved.py" "$runs" "rm -f $ram/tarvoss.hex $ram/srec.hex $ram/objcopy.hex $ram/from_hex.hex" \
    "$tarvoss" "$srec" "$objcopy" "$from_hex" >"$work/interleaved.txt"
read -r t _ s s_ratio o o_ratio h _ <<<"$(tr '\n' ' ' <"$work/interleaved.txt")"
echo "Intel HEX output of a 16 MiB image ($(date -u '+%F %H:%M') UTC, $runs runs, medians):"
echo
echo "| tool | seconds | tarvoss-cli faster by | target |"
echo "|---|---|---|---|"
awk -v t="$t" -v s="$s" -v o="$o" -v h="$h" -v sr="$s_ratio" -v or="$o_ratio" 'BEGIN {
    printf "| tarvoss-cli -x -O ihex --bin (from the flat image) | %.3f | - | - |\n", t
    printf "| tarvoss-cli -x -O ihex (from its HEX, parsing it too) | %.3f | - | - |\n", h
    printf "| srec_cat -binary ... -o -intel | %.3f | %.2fx | >= 2x: %s |\n", s, sr, ((sr >= 2) ? "met" : "MISSED")
    printf "| objcopy -I binary -O ihex | %.3f | %.2fx | >= 2x: %s |\n", o, or, ((or >= 2) ? "met" : "MISSED")
}'
