#!/usr/bin/env bash
# What a CRC-32 stamp adds to converting a 16 MiB image (target: at most
# 10 %), and --compare of the image's HEX against its read-back binary
# against converting that HEX (target: within 1.5x); HEX against HEX for
# comparison. Instructions (callgrind, whole process) and wall medians of
# runs in turn on a memory-backed folder, side by side in one run.
# usage: bench/stamp_compare.sh [BIN_DIR [WORK]]   (default: build-bench/bin, build-bench/stamp)
#        TARVOSS_RUNS=N   rounds (default 11)
set -euo pipefail
source "$(dirname "$0")/preamble.sh" stamp_compare.sh stamp "${1:-}" "${2:-}" valgrind python3
runs=${TARVOSS_RUNS:-11}

[ -s "$work/image.hex" ] || "$bin/tarvoss-test-input" linear $((16 * 1024 * 1024)) "$work/image.hex"
cp "$work/image.hex" "$ram/image.hex"
"$cli" -q -x "$ram/image.hex" "$ram/readback.bin"

convert="$cli -q -x $ram/image.hex $ram/plain.bin"
stamped="$cli -q -x --crc32 0x09000000 $ram/image.hex $ram/stamped.bin"
against_bin="$cli --compare $ram/image.hex --bin 0x08000000=$ram/readback.bin"
against_hex="$cli --compare $ram/image.hex $ram/image.hex"
$against_bin >/dev/null || { echo "stamp_compare.sh: the image differs from its read-back" >&2; exit 1; }

count() { rm -f "$ram"/plain.bin "$ram"/stamped.bin; valgrind --tool=callgrind --callgrind-out-file="$ram/callgrind.out" "$@" 2>&1 >/dev/null | awk '/Collected/ { print $4 }'; }
c_convert=$(count $convert) c_stamped=$(count $stamped) c_bin=$(count $against_bin) c_hex=$(count $against_hex)
"$root/bench/interleaved.py" "$runs" "rm -f $ram/plain.bin $ram/stamped.bin" \
    "$convert" "$stamped" "$against_bin" "$against_hex" >"$work/interleaved.txt"
read -r w_convert _ w_stamped r_stamped w_bin r_bin w_hex r_hex <<<"$(tr '\n' ' ' <"$work/interleaved.txt")"

echo "A 16 MiB image at 0x08000000 ($(date -u '+%F %H:%M') UTC, $runs rounds; ratios against converting it):"
echo
echo "| case | instructions | ratio | wall (median) | ratio (median of rounds) | target |"
echo "|---|---|---|---|---|---|"
awk -v cc="$c_convert" -v cs="$c_stamped" -v cb="$c_bin" -v ch="$c_hex" -v wc="$w_convert" -v ws="$w_stamped" \
    -v rs="$r_stamped" -v wb="$w_bin" -v rb="$r_bin" -v wh="$w_hex" -v rh="$r_hex" 'BEGIN {
    printf "| converting the HEX (-x) | %d | 1.000 | %.3f s | 1.000 | - |\n", cc, wc
    printf "| the same with --crc32 | %d | %.3f | %.3f s | %.3f | <= 1.10: %s |\n", cs, cs / cc, ws, rs, (rs <= 1.10 ? "met" : "MISSED")
    printf "| --compare the HEX with its read-back --bin | %d | %.3f | %.3f s | %.3f | <= 1.5: %s |\n", cb, cb / cc, wb, rb, (rb <= 1.5 ? "met" : "MISSED")
    printf "| --compare the HEX with itself (two HEX files) | %d | %.3f | %.3f s | %.3f | - |\n", ch, ch / cc, wh, rh
}'
