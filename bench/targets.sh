#!/usr/bin/env bash
# The speed and memory targets, each beside GNU objcopy (and srec_cat where
# it finishes in reasonable time), in one run: instructions by callgrind
# over the whole process, wall medians of runs in turn (bench/interleaved.py) with the
# images on a memory-backed folder, peak memory by /usr/bin/time. Every
# image is first checked against objcopy's. Then the newer jobs: a type 04
# line, CRC stamps (beside zlib's crc32), --compare (beside cmp -l and
# srec_cmp), HEX output (beside objcopy), start-up, and reading and writing
# S-records (beside objcopy). Prints Markdown
# tables, each row with its target and met or MISSED; exits 1 only when an
# image is wrong or a tool fails.
# usage: bench/targets.sh [BIN_DIR [WORK]]   (default: build-bench/bin, build-bench/targets)
#        TARVOSS_RUNS=N   rounds for each wall figure (default 7; the stamps' 31 at least)
set -euo pipefail

source "$(dirname "$0")/preamble.sh" targets.sh targets "${1:-}" "${2:-}" objcopy srec_cat srec_cmp cmp python3 valgrind /usr/bin/time
runs=${TARVOSS_RUNS:-7}

MiB=$((1024 * 1024))
echo "Making the inputs..." >&2
input() { [ -s "$work/$1.hex" ] || "$make_input" "$2" "$3" "$work/$1.hex"; }
input image image 0
input padded padded 20000000
input repeated repeated 20000000
input linear-1m linear $MiB
input linear-16m linear $((16 * MiB))
input regions-1m regions $MiB
input regions-16m regions $((16 * MiB))
input linear-256m linear $((256 * MiB))
input ascending-64m linear $((64 * MiB))
input descending-64m descending $((64 * MiB))
input shuffled-64m shuffled $((64 * MiB))
input split-65000 split 65000
[ -s "$ram/padded-1g.hex" ] || "$make_input" padded $((1024 * MiB)) "$ram/padded-1g.hex"

# Each image made by tarvoss-cli must be objcopy's to the byte.
check_same() {  # name tarvoss-option
    rm -f "$ram/t.bin" "$ram/o.bin"
    "$cli" -q --max-size 1G $2 "$work/$1.hex" "$ram/t.bin"
    objcopy -I ihex -O binary --gap-fill 0xff "$work/$1.hex" "$ram/o.bin"
    cmp -s "$ram/t.bin" "$ram/o.bin" || { echo "targets.sh: $1: tarvoss-cli's image is not objcopy's" >&2; exit 1; }
}
echo "Checking the images against objcopy's..." >&2
check_same image ""
check_same padded ""
check_same repeated ""
for name in linear-1m linear-16m regions-1m regions-16m descending-64m shuffled-64m; do check_same "$name" -x; done
rm -f "$ram"/*.bin

# Instructions: callgrind over the whole process, all of them at once.
# Standard output goes to a file: cmp, for one, stays silent when it is
# /dev/null. A comparison's exit 1 (the sides differ) is no failure.
instructions() {  # label command...
    local label=$1 status=0
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$label" "$@" >"$work/out.$label" 2>"$work/cg.$label.log" ||
        status=$?
    case "$label" in compare* | cmp*) [ "$status" -le 1 ] ;; *) [ "$status" -eq 0 ] ;; esac ||
        { echo "targets.sh: $label failed (exit $status)" >&2; return 1; }
    awk '/^(summary|totals):/ { print $2; exit }' "$work/cg.$label"
}
echo "Counting instructions..." >&2
declare -A count
jobs_of=()
count_later() {  # label command...
    local label=$1
    shift
    jobs_of+=("$label")
    (instructions "$label" "$@" >"$work/count.$label") &
}
count_later image.tarvoss "$cli" -q "$work/image.hex" "$ram/image.t.bin"
count_later image.objcopy objcopy -I ihex -O binary --gap-fill 0xff "$work/image.hex" "$ram/image.o.bin"
count_later image.srec_cat srec_cat -redundant-bytes=ignore -disable-sequence-warning "$work/image.hex" -intel \
    -fill 0xFF 0 0x10000 -o "$ram/image.s.bin" -binary
count_later image.cat cat "$work/image.hex"
for name in linear-1m linear-16m regions-1m regions-16m; do
    count_later "$name.tarvoss" "$cli" -q --max-size 1G -x "$work/$name.hex" "$ram/$name.t.bin"
    count_later "$name.objcopy" objcopy -I ihex -O binary --gap-fill 0xff "$work/$name.hex" "$ram/$name.o.bin"
done
count_later split.info "$cli" --info --json "$work/split-65000.hex"
wait
for label in "${jobs_of[@]}"; do count[$label]=$(cat "$work/count.$label"); done
rm -f "$ram"/*.bin

# Wall time: tarvoss-cli and objcopy in turn, round after round, so that a
# slow spell of this shared machine falls on both; the speed ratio is the
# median of the rounds' ratios.
wall() {  # tarvoss-options input -> "tarvoss-median objcopy-median ratio"
    "$root/bench/interleaved.py" "$runs" "rm -f $ram/w.bin" \
        "$cli -q --max-size 1G $1 $2 $ram/w.bin" "objcopy -I ihex -O binary --gap-fill 0xff $2 $ram/w.bin" |
        tr '\n' ' ' | awk '{ print $1, $3, $4 }'
}
echo "Timing..." >&2
read -r padded_t padded_o padded_r <<<"$(wall "" "$work/padded.hex")"
read -r repeated_t repeated_o repeated_r <<<"$(wall "" "$work/repeated.hex")"
read -r big_t big_o big_r <<<"$(wall -x "$work/linear-256m.hex")"
rm -f "$ram"/*.bin

# Peak memory and time of one run: "kilobytes seconds".
peak() {  # tarvoss-options input
    rm -f "$ram/p.bin"
    /usr/bin/time -f "%M %e" -o "$work/peak" "$cli" -q --max-size 1G $1 "$2" "$ram/p.bin"
    cat "$work/peak"
}
echo "Peak memory..." >&2
read -r asc_kb asc_s <<<"$(peak -x "$work/ascending-64m.hex")"
read -r desc_kb desc_s <<<"$(peak -x "$work/descending-64m.hex")"
read -r shuf_kb shuf_s <<<"$(peak -x "$work/shuffled-64m.hex")"
read -r giga_kb giga_s <<<"$(peak "" "$ram/padded-1g.hex")"
# The times of the three orders, in turn, round after round.
order() { echo "$cli -q --max-size 1G -x $work/$1-64m.hex $ram/o.bin"; }
read -r asc_s _ desc_s desc_r shuf_s shuf_r <<<"$("$root/bench/interleaved.py" 5 "rm -f $ram/o.bin" \
    "$(order ascending)" "$(order descending)" "$(order shuffled)" | tr '\n' ' ')"
rm -f "$ram"/*.bin

# --split on the build folder's disk, where syncing costs what it costs.
echo "Splitting..." >&2
split_dir=$work/split
rm -rf "$split_dir" && mkdir -p "$split_dir"
start=$(date +%s.%N)
"$cli" -q --split "$work/split-65000.hex" "$split_dir/img.bin"
finish=$(date +%s.%N)
files=$(find "$split_dir" -type f | wc -l)
rm -rf "$split_dir"
[ "$files" -eq 65000 ] || { echo "targets.sh: --split made $files files, not 65000" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v r="$1" -v op="$2" -v t="$3" 'BEGIN { ok = op == "<=" ? r <= t : r >= t; print ok ? "met" : "MISSED" }'; }
row() {  # what tarvoss objcopy-or-dash figure op target unit
    printf '| %s | %s | %s | %s | %s %s%s: %s |\n' "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$(verdict "$4" "$5" "$6")"
}
mb() { awk -v s="$1" -v f="$2" 'BEGIN { printf "%.0f MB/s", f / s / 1e6 }'; }
size() { stat -c %s "$1"; }

echo "Measured $(date -u '+%F %H:%M') UTC, commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown); $(nproc) CPUs ($(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo))."
echo ""
echo "| case | tarvoss-cli | objcopy | tarvoss-cli / objcopy | target |"
echo "|---|---|---|---|---|"
c=${count[image.tarvoss]} o=${count[image.objcopy]}
row "64 KiB image, instructions (srec_cat ${count[image.srec_cat]}, cat ${count[image.cat]})" "$c" "$o" "$(ratio "$c" "$o")" "<=" 0.10 "×"
for name in linear-1m linear-16m regions-1m regions-16m; do
    c=${count[$name.tarvoss]} o=${count[$name.objcopy]}
    row "-x $name, instructions" "$c" "$o" "$(ratio "$c" "$o")" "<=" 0.12 "×"
done
row "20 MB image + type-04 lines, wall (speed ratio)" "$(mb "$padded_t" "$(size "$work/padded.hex")")" \
    "$(mb "$padded_o" "$(size "$work/padded.hex")")" "$padded_r" ">=" 10 "×"
row "20 MB repeated records, wall (speed ratio)" "$(mb "$repeated_t" "$(size "$work/repeated.hex")")" \
    "$(mb "$repeated_o" "$(size "$work/repeated.hex")")" "$repeated_r" ">=" 10 "×"
row "-x 256 MiB linear, wall (speed ratio)" "$(mb "$big_t" "$(size "$work/linear-256m.hex")")" \
    "$(mb "$big_o" "$(size "$work/linear-256m.hex")")" "$big_r" ">=" 5 "×"
echo ""
echo "| case | figure | against | ratio | target |"
echo "|---|---|---|---|---|"
row "-x 64 MiB descending, peak memory" "$desc_kb kB" "ascending $asc_kb kB" "$(ratio "$desc_kb" "$asc_kb")" "<=" 1.1 "×"
row "-x 64 MiB descending, time (median of 5 rounds)" "$desc_s s" "ascending $asc_s s" "$desc_r" "<=" 1.2 "×"
row "-x 64 MiB random order, peak memory" "$shuf_kb kB" "ascending $asc_kb kB" "$(ratio "$shuf_kb" "$asc_kb")" "<=" 1.1 "×"
row "-x 64 MiB random order, time (median of 5 rounds)" "$shuf_s s" "ascending $asc_s s" "$shuf_r" "<=" 1.2 "×"
row "1 GiB default-mode input, peak memory" "$giga_kb kB ($giga_s s)" "-" "$(ratio "$giga_kb" 1024)" "<=" 3 " MB"
per_file=$(awk -v a="$start" -v b="$finish" 'BEGIN { printf "%.3f", (b - a) * 1000 / 65000 }')
row "--split, 65,000 regions, on $(df --output=fstype "$work" | tail -n 1)" "$per_file ms a file" "-" "$per_file" "<=" 0.7 " ms"
per_region=$(awk -v c="${count[split.info]}" 'BEGIN { printf "%.0f", c / 65000 }')
row "--info --json, 65,000 regions, instructions a region" "${count[split.info]}" "-" "$per_region" "<=" 1000 ""

# --- The newer jobs --------------------------------------------------------
echo "The newer jobs..." >&2
image16=$ram/image16.bin other16=$ram/other16.bin
"$cli" -q -x "$work/linear-16m.hex" "$image16"
# The same image with a byte changed every MiB.
python3 -c "
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
for i in range(0, len(b), 1 << 20): b[i] ^= 0xFF
open(sys.argv[2], 'wb').write(b)" "$image16" "$other16"
printf ':00000001FF\r\n' >"$work/eof.hex"
lines04=$(grep -c '^:02000004' "$work/padded.hex")
# Each to an output of its own, none there before: they are counted at once.
plain16="$cli -q -x $work/linear-16m.hex $ram/plain.bin"
crc16="$cli -q -x --crc32 0x09000000 $work/linear-16m.hex $ram/crc.bin"
mpeg16="$cli -q -x --stamp 0x09000000=crc:CRC-32/MPEG-2 $work/linear-16m.hex $ram/mpeg.bin"
load16="$cli -q -x --bin 0x08000000=$image16 -o $ram/load.bin"
compare_bin="$cli --compare --bin 0x08000000=$image16 --bin 0x08000000=$other16"
compare_hex="$cli --compare $work/linear-16m.hex $work/linear-16m.hex"
ihex16="$cli -q -x -O ihex --bin 0x08000000=$image16 -o $ram/n.hex"
rm -f "$ram"/plain.bin "$ram"/crc.bin "$ram"/mpeg.bin "$ram"/load.bin "$ram"/n.hex "$ram"/o.hex
objcopy_ihex="objcopy -I binary -O ihex --change-addresses 0x08000000 $image16 $ram/o.hex"
jobs_of=()
for job in plain16 crc16 mpeg16 load16 compare_bin compare_hex ihex16 objcopy_ihex; do
    # shellcheck disable=SC2086
    count_later "$job" ${!job}
done
count_later cmp_l cmp -l "$image16" "$other16"
count_later padded "$cli" -q "$work/padded.hex" "$ram/p.bin"
count_later version "$cli" --version
count_later eof "$cli" -q "$work/eof.hex" "$ram/e.bin"
count_later objcopy_version objcopy --version
wait
for label in "${jobs_of[@]}"; do count[$label]=$(cat "$work/count.$label"); done
rm -f "$ram"/plain.bin "$ram"/crc.bin "$ram"/mpeg.bin "$ram"/load.bin "$ram"/n.hex "$ram"/o.hex "$ram"/p.bin "$ram"/e.bin

# Wall: each beside the conversion (or objcopy) it is measured against, in turn.
# The stamps' targets are a few per cent: 31 rounds at least, or this
# shared machine's spells decide them.
stamp_runs=$((runs > 31 ? runs : 31))
read -r w_plain _ w_crc r_crc w_mpeg r_mpeg <<<"$("$root/bench/interleaved.py" "$stamp_runs" "rm -f $ram/plain.bin $ram/crc.bin $ram/mpeg.bin" \
    "$plain16" "$crc16" "$mpeg16" | tr '\n' ' ')"
# Beside them, copying the finished text once: what writing that much costs here.
$ihex16 && mv "$ram/n.hex" "$ram/written.hex"
read -r w_objcopy_ihex _ w_ihex r_ihex w_copy_ihex _ <<<"$("$root/bench/interleaved.py" "$runs" "rm -f $ram/n.hex $ram/o.hex $ram/c.hex" \
    "$objcopy_ihex" "$ihex16" "cp $ram/written.hex $ram/c.hex" | tr '\n' ' ')"
rm -f "$ram/written.hex" "$ram/c.hex"
# Their listings go to files, and a difference found is no failure.
read -r w_cmp _ w_compare_bin _ w_srec_cmp _ <<<"$("$root/bench/interleaved.py" 3 "" \
    "sh -c 'cmp -l $image16 $other16 >$ram/cmp.out; [ \$? -le 1 ]'" "sh -c '$compare_bin >$ram/compare.out; [ \$? -le 1 ]'" \
    "sh -c 'srec_cmp $work/linear-16m.hex -intel $work/linear-16m.hex -intel >$ram/srec_cmp.out 2>&1'" | tr '\n' ' ')"
zlib_s=$(python3 -c "
import sys, time, zlib
data = open(sys.argv[1], 'rb').read()
times = []
for _ in range(7):
    start = time.perf_counter(); zlib.crc32(data); times.append(time.perf_counter() - start)
print(sorted(times)[3])" "$image16")

per04=$(awk -v p="${count[padded]}" -v i="${count[image.tarvoss]}" -v n="$lines04" 'BEGIN { printf "%.0f", (p - i) / n }')
both=$((2 * count[load16]))
echo ""
echo "| case | tarvoss-cli | against | ratio | target |"
echo "|---|---|---|---|---|"
row "a type 04 line, instructions ($lines04 of them in the 20 MB input, beyond the 64 KiB image)" "$per04" "-" "$per04" "<=" 120 ""
row "--crc32 over a 16 MiB image, instructions" "${count[crc16]}" "converting it ${count[plain16]}" \
    "$(ratio "${count[crc16]}" "${count[plain16]}")" "<=" 1.025 "×"
row "--crc32 over a 16 MiB image, wall ($stamp_runs rounds; zlib's crc32 alone: $(ratio "$zlib_s" "$w_plain")×)" "$w_crc s" \
    "converting it $w_plain s" "$r_crc" "<=" 1.03 "×"
row "CRC-32/MPEG-2 stamp, instructions" "${count[mpeg16]}" "converting it ${count[plain16]}" \
    "$(ratio "${count[mpeg16]}" "${count[plain16]}")" "<=" 1.04 "×"
row "CRC-32/MPEG-2 stamp, wall" "$w_mpeg s" "converting it $w_plain s" "$r_mpeg" "<=" 1.05 "×"
row "--compare --bin vs --bin, 16 MiB, instructions (cmp -l ${count[cmp_l]}; wall: tarvoss-cli $w_compare_bin s, cmp -l $w_cmp s)" \
    "${count[compare_bin]}" "loading both sides $both" "$(ratio "${count[compare_bin]}" "$both")" "<=" 1.3 "×"
row "--compare HEX vs HEX, instructions (srec_cmp of the same: $w_srec_cmp s)" \
    "${count[compare_hex]}" "one conversion ${count[plain16]}" "$(ratio "${count[compare_hex]}" "${count[plain16]}")" "<=" 2.1 "×"
row "-O ihex of a 16 MiB image (--bin in), wall (speed ratio; cp of its output alone: $w_copy_ihex s)" "$w_ihex s" "objcopy $w_objcopy_ihex s" \
    "$(awk -v r="$r_ihex" 'BEGIN { printf "%.2f", 1 / r }')" ">=" 3 "×"
row "-O ihex of a 16 MiB image (--bin in), instructions" "${count[ihex16]}" "objcopy ${count[objcopy_ihex]}" \
    "$(ratio "${count[ihex16]}" "${count[objcopy_ihex]}")" "<=" 0.25 "×"
echo "| --version / an EOF-only file, instructions | ${count[version]} / ${count[eof]} | objcopy --version ${count[objcopy_version]} | - | - |"

# S-records: a 20 MB file of S3 records, as objcopy writes them, read beside
# objcopy's reading; the same image written beside objcopy's writing (and
# copying the finished text once).
echo "S-records..." >&2
srec_image=$ram/srec-image.bin
python3 -c "import random, sys; r = random.Random(5); open(sys.argv[1], 'wb').write(bytes(r.randrange(256) for _ in range(6800000)))" "$srec_image"
objcopy -I binary -O srec --srec-forceS3 --change-addresses 0x08000000 "$srec_image" "$work/twenty.srec"
"$cli" -q -x "$work/twenty.srec" "$ram/s.bin"
cmp -s "$ram/s.bin" "$srec_image" || { echo "targets.sh: twenty.srec: tarvoss-cli's image is not the bytes objcopy wrote" >&2; exit 1; }
read -r w_srec_o _ w_srec_t r_srec <<<"$("$root/bench/interleaved.py" "$runs" "rm -f $ram/s.bin" \
    "objcopy -I srec -O binary $work/twenty.srec $ram/s.bin" "$cli -q -x $work/twenty.srec $ram/s.bin" | tr '\n' ' ')"
"$cli" -q -x -O srec --bin "0x08000000=$srec_image" -o "$ram/written.srec"
read -r w_srec_wo _ w_srec_wt r_srec_w w_srec_copy _ <<<"$("$root/bench/interleaved.py" "$runs" "rm -f $ram/s.srec $ram/c.srec" \
    "objcopy -I binary -O srec --change-addresses 0x08000000 $srec_image $ram/s.srec" \
    "$cli -q -x -O srec --bin 0x08000000=$srec_image -o $ram/s.srec" "cp $ram/written.srec $ram/c.srec" | tr '\n' ' ')"
rm -f "$ram"/s.bin "$ram"/s.srec "$ram"/c.srec "$ram"/written.srec "$srec_image"
row "reading 20 MB of S-records, wall (speed ratio)" "$(mb "$w_srec_t" "$(size "$work/twenty.srec")")" \
    "objcopy $(mb "$w_srec_o" "$(size "$work/twenty.srec")")" "$(awk -v r="$r_srec" 'BEGIN { printf "%.2f", 1 / r }')" ">=" 5 "×"
row "writing them, wall (speed ratio; cp of the output alone: $w_srec_copy s)" "$w_srec_wt s" "objcopy $w_srec_wo s" \
    "$(awk -v r="$r_srec_w" 'BEGIN { printf "%.2f", 1 / r }')" ">=" 3 "×"
