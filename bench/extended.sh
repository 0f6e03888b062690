#!/usr/bin/env bash
# tarvoss-cli -x beside objcopy and srec_cat on a 32-bit firmware file, in
# one run: a 1 MiB image at 0x08000000 in 16-byte records with a type 04
# record every 64 KiB. Agreement first, then instructions, wall time and
# peak memory with the images on a memory-backed folder (the run on the
# build folder's disk, sync included, on a line of its own), then two bytes
# 4 GiB apart: the size limit's failure and --split. Prints a Markdown
# section (appended to WORK/summary.md); exits 1 only when an image is wrong.
# usage: bench/extended.sh [BIN_DIR [WORK]]   (defaults as for compare.sh)
set -euo pipefail

source "$(dirname "$0")/preamble.sh" extended.sh compare "${1:-}" "${2:-}" objcopy srec_cat hyperfine valgrind /usr/bin/time
tarvoss=$cli

summary=$work/summary.md
say() { printf '%s\n' "$*" | tee -a "$summary"; }

size=$((1024 * 1024))
flash=0x08000000
"$make_input" linear $size "$work/linear.hex"
"$make_input" linear-binary $size "$work/linear.bin"
"$make_input" one 0 "$work/one.hex"
"$make_input" far 0 "$work/far.hex"

# Each tool as a command line; IN and OUT filled in.
tool_line() {  # tool input output
    case "$1" in
        tarvoss-cli) echo "$tarvoss -q -x $2 $3" ;;
        objcopy)     echo "objcopy -I ihex -O binary --gap-fill 0xff $2 $3" ;;
        srec_cat)    echo "srec_cat $2 -intel -offset -$flash -fill 0xFF 0 $size -o $3 -binary" ;;
    esac
}
tools=(tarvoss-cli objcopy srec_cat)

say ""
say "## 32-bit firmware: $(stat -c %s "$work/linear.hex") bytes of HEX, a $size-byte image at $flash"
say ""
say "Command lines (IN and OUT on $(df --output=fstype "$ram" | tail -n 1) at $ram):"
say ""
for tool in "${tools[@]}"; do say "- \`$(tool_line $tool IN OUT)\`"; done
say ""
wrong=0
for tool in "${tools[@]}"; do
    out=$ram/linear.$tool.bin
    if ! $(tool_line $tool "$work/linear.hex" "$out") >/dev/null 2>"$work/linear.$tool.err"; then
        say "- $tool FAILED ($(head -n 1 "$work/linear.$tool.err"))"; wrong=1
    elif ! cmp -s "$out" "$work/linear.bin"; then
        say "- $tool's image DIFFERS"; wrong=1
    fi
done
[ $wrong -eq 0 ] && say "- all three tools give the expected image"
[ $wrong -eq 0 ] || exit 1

instructions_of() {  # tool input
    local profile=$work/callgrind-extended-$1.out
    rm -f "$ram/count.bin"
    valgrind --tool=callgrind --callgrind-out-file="$profile" $(tool_line $1 "$2" "$ram/count.bin") >/dev/null 2>"$profile.log"
    awk '/^(summary|totals):/ { print $2; exit }' "$profile"
}
declare -A instructions median
for tool in "${tools[@]}"; do instructions[$tool]=$(instructions_of $tool "$work/linear.hex"); done
for tool in "${tools[@]}"; do
    csv=$work/hyperfine-extended-$tool.csv
    out=$ram/linear.$tool.bin
    hyperfine --shell=none --warmup 3 --min-runs 20 --style none --prepare "rm -f $out" --export-csv "$csv" \
        "$(tool_line $tool "$work/linear.hex" "$out")" >/dev/null 2>>"$work/hyperfine.log"
    median[$tool]=$(awk -F, 'NR == 2 { printf "%.1f", $(NF-4) * 1000 }' "$csv")
done
peak_of() {  # tool input: the largest of three maximum resident set sizes, KiB
    local best=0 kib
    for _ in 1 2 3; do
        rm -f "$ram/peak.bin"
        /usr/bin/time -v $(tool_line $1 "$2" "$ram/peak.bin") >/dev/null 2>"$work/time.log" || true
        kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.log")
        [ "$kib" -gt "$best" ] && best=$kib
    done
    echo "$best"
}
declare -A growth
say "| tool | instructions | median ms | peak KiB, one record | peak KiB, 1 MiB | growth KiB |"
say "|---|---|---|---|---|---|"
for tool in "${tools[@]}"; do
    at_one=$(peak_of $tool "$work/one.hex")
    at_image=$(peak_of $tool "$work/linear.hex")
    growth[$tool]=$((at_image - at_one))
    say "| $tool | ${instructions[$tool]} | ${median[$tool]} | $at_one | $at_image | ${growth[$tool]} |"
done

# The same conversion with the image on the build folder's disk, synced before it takes its name.
disk=$work/linear.disk.bin
csv=$work/hyperfine-extended-disk.csv
hyperfine --shell=none --warmup 1 --min-runs 10 --style none --prepare "rm -f $disk" --export-csv "$csv" \
    "$tarvoss -q -x $work/linear.hex $disk" >/dev/null 2>>"$work/hyperfine.log"
disk_ms=$(awk -F, 'NR == 2 { printf "%.1f", $(NF-4) * 1000 }' "$csv")
say ""
say "On the build folder's disk ($(df --output=fstype "$work" | tail -n 1)), sync included: tarvoss-cli -x ${disk_ms} ms (median)."

# Two bytes at 0 and two at 0xFFFFFFF0: the limit refuses a 4 GiB image at once.
rm -f "$ram/far.bin"
csv=$work/hyperfine-far.csv
hyperfine --shell=none --warmup 3 --min-runs 30 --style none -i --export-csv "$csv" \
    "$tarvoss -q -x $work/far.hex $ram/far.bin" >/dev/null 2>>"$work/hyperfine.log"
far_ms=$(awk -F, 'NR == 2 { printf "%.2f", $(NF-4) * 1000 }' "$csv")
far_status=0
"$tarvoss" -q -x "$work/far.hex" "$ram/far.bin" 2>"$work/far.err" || far_status=$?
peak_far=0
for _ in 1 2 3; do
    /usr/bin/time -v "$tarvoss" -q -x "$work/far.hex" "$ram/far.bin" >/dev/null 2>"$work/time.log" || true
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.log")
    [ "$kib" -gt "$peak_far" ] && peak_far=$kib
done
peak_one=$(peak_of tarvoss-cli "$work/one.hex")
far_growth=$((peak_far - peak_one))
rm -rf "$ram/split" && mkdir "$ram/split"
"$tarvoss" -q --split "$work/far.hex" "$ram/split/far.bin"
split_files=$(cd "$ram/split" && for f in *; do printf '%s (%s bytes) ' "$f" "$(stat -c %s "$f")"; done)
say "Two bytes at 0 and two at 0xFFFFFFF0: \`tarvoss-cli -x\` exits $far_status ($(sed -n 2p "$work/far.err" | cut -c1-60)…) in ${far_ms} ms (median), peak memory $peak_far KiB, $far_growth KiB over one record; \`--split\` writes $split_files"

verdict() { if [ "$1" -eq 1 ]; then echo "met"; else echo "MISSED"; fi; }
say ""
say "### Targets"
say ""
ratio=$(awk -v t="${instructions[tarvoss-cli]}" -v o="${instructions[objcopy]}" 'BEGIN { printf "%.3f", t / o }')
say "- instructions: tarvoss-cli -x ${instructions[tarvoss-cli]}, objcopy ${instructions[objcopy]}: ratio $ratio (target at most 0.5): $(verdict "$(awk -v r="$ratio" 'BEGIN { print (r <= 0.5) }')")"
ahead=$(awk -v t="${median[tarvoss-cli]}" -v o="${median[objcopy]}" -v s="${median[srec_cat]}" 'BEGIN { print (t < o && t < s) }')
say "- wall time (median): tarvoss-cli -x ${median[tarvoss-cli]} ms, objcopy ${median[objcopy]} ms, srec_cat ${median[srec_cat]} ms (target ahead of both): $(verdict "$ahead")"
limit=$((size / 1024 + 1024))
say "- peak memory growth over a one-record conversion: ${growth[tarvoss-cli]} KiB (target at most the image, $((size / 1024)) KiB, plus 1024 KiB = $limit KiB): $(verdict "$([ "${growth[tarvoss-cli]}" -le "$limit" ] && echo 1 || echo 0)")"
fast=$(awk -v t="$far_ms" 'BEGIN { print (t < 10) }')
say "- two bytes 4 GiB apart: fails on --max-size (exit $far_status) in ${far_ms} ms, growth $far_growth KiB (targets under 10 ms and under 1024 KiB): $(verdict "$([ "$fast" = 1 ] && [ "$far_status" = 1 ] && [ "$far_growth" -lt 1024 ] && echo 1 || echo 0)")"
