#!/usr/bin/env bash
# Compares tarvoss-cli with objcopy, srec_cat and cat on generated inputs:
# first that the images agree byte for byte, then wall time, instructions,
# peak memory and throughput; last, tarvoss-cli beside the one of a baseline
# commit (bench/baseline.sh, TARVOSS_BASELINE). Prints a Markdown summary
# (also kept in WORK/summary.md); exits 1 only when the tools disagree or
# one fails.
# usage: bench/compare.sh [BIN_DIR [WORK]]   (default: build-bench/bin, build-bench/compare)
set -euo pipefail

source "$(dirname "$0")/preamble.sh" compare.sh compare "${1:-}" "${2:-}" objcopy srec_cat hyperfine valgrind callgrind_annotate /usr/bin/time
: >"$work/hyperfine.log"
tarvoss=$cli

small=1000000
large=20000000
image_end=0x10000
summary=$work/summary.md
: >"$summary"
say() { printf '%s\n' "$*" | tee -a "$summary"; }

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD -- Plemondra ':(glob)Tarvoss/*' Tarvoss/cli 2>/dev/null ||
    commit="$commit with uncommitted changes in the library, the core or the command-line tool"
say "Measured $(date -u '+%F %H:%M') UTC, commit $commit; $(nproc) CPUs ($(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo))."
say "$(objcopy --version | head -n 1); $(srec_cat -version | head -n 1); $(hyperfine --version); $(valgrind --version)."
say "Inputs: a 65,536-byte image of fixed pseudo-random bytes in 16-byte records, CR LF line ends; MB = 10^6 bytes."
say ""

# --- Inputs ----------------------------------------------------------------
"$make_input" binary 0 "$work/expected.bin"
"$make_input" image 0 "$work/image.hex"
for size in $small $large; do
    "$make_input" padded $size "$work/padded-$size.hex"
    "$make_input" repeated $size "$work/repeated-$size.hex"
done
size_of() { stat -c %s "$1"; }

# Each tool as a command line: IN and OUT are filled in by run_line.
srec_quiet="-redundant-bytes=ignore -disable-sequence-warning"
tool_line() {  # tool input output
    case "$1" in
        tarvoss-cli) echo "$tarvoss -q $2 $3" ;;
        objcopy)     echo "objcopy -I ihex -O binary --gap-fill 0xff $2 $3" ;;
        srec_cat)    echo "srec_cat $srec_quiet $2 -intel -fill 0xFF 0 $image_end -o $3 -binary" ;;
        cat)         echo "cat $2" ;;
    esac
}
tools=(tarvoss-cli objcopy srec_cat)

# --- Agreement -------------------------------------------------------------
say "## Agreement (every image compared with the expected 65,536 bytes)"
say ""
disagree=0
for input in image padded-$small padded-$large repeated-$small repeated-$large; do
    for tool in "${tools[@]}"; do
        out=$work/$input.$tool.bin
        rm -f "$out"
        if ! $(tool_line $tool "$work/$input.hex" "$out") >/dev/null 2>"$work/$input.$tool.err"; then
            say "- $input: $tool FAILED ($(head -n 1 "$work/$input.$tool.err"))"
            disagree=1
        elif ! cmp -s "$out" "$work/expected.bin"; then
            say "- $input: $tool's image DIFFERS"
            disagree=1
        fi
    done
done
[ $disagree -eq 0 ] && say "- all three tools give the expected image for every input"

# srec_cat without its two quieting options: accepted, but one warning a byte.
plain=$work/repeated-$small.srec-plain.bin
rm -f "$plain"
if srec_cat "$work/repeated-$small.hex" -intel -fill 0xFF 0 $image_end -o "$plain" -binary \
        >/dev/null 2>"$work/srec-plain.err"; then verdict="accepts them (exit 0)"; else verdict="refuses them (exit $?)"; fi
say "- duplicates (repeated-$small): srec_cat by default $verdict with $(grep -c 'warning' "$work/srec-plain.err") warning lines" \
    "($(grep -c 'redundant' "$work/srec-plain.err" || true) 'redundant' byte warnings, $(grep -c 'ascending' "$work/srec-plain.err" || true) order warnings);" \
    "\`$srec_quiet\` silences them; objcopy and tarvoss-cli accept them silently"
say ""
[ $disagree -eq 0 ] || { say "The tools disagree: no timings."; exit 1; }

# --- Wall time and throughput ----------------------------------------------
say "## Wall time (hyperfine, 3 warm-up runs, at least 20 runs; output removed before each run)"
say ""
say "| input | bytes | tool | mean ms | ± ms | median ms | MB/s (median) |"
say "|---|---|---|---|---|---|---|"
declare -A mbps
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
for input in image padded-$large repeated-$large; do
    in=$work/$input.hex
    bytes=$(size_of "$in")
    for tool in "${tools[@]}" cat; do
        out=$work/$input.$tool.bin
        csv=$work/hyperfine-$input-$tool.csv
        hyperfine --shell=none --warmup 3 --min-runs 20 --style none \
            --prepare "rm -f $out" --export-csv "$csv" "$(tool_line $tool "$in" "$out")" \
            >/dev/null 2>>"$work/hyperfine.log"
        # command,mean,stddev,median,user,system,min,max: seconds
        read -r mean stddev median < <(awk -F, 'NR == 2 { print $(NF-6), $(NF-5), $(NF-4) }' "$csv")
        # The median: other work on the machine shows up as outliers in the mean.
        rate=$(awk -v b="$bytes" -v s="$median" 'BEGIN { printf "%.0f", b / s / 1e6 }')
        mbps[$input.$tool]=$rate
        say "| $input | $bytes | $tool | $(ms "$mean") | $(ms "$stddev") | $(ms "$median") | $rate |"
    done
done
say ""
say "(\`cat IN\` runs without a shell; hyperfine sends its output to /dev/null, as \`cat IN > /dev/null\` would.)"
say ""

# --- Instructions ----------------------------------------------------------
say "## Instructions (valgrind --tool=callgrind, whole process)"
say ""
say "| input | tool | instructions |"
say "|---|---|---|"
declare -A instructions
for input in image padded-$small repeated-$small; do
    for tool in "${tools[@]}"; do
        out=$work/$input.$tool.bin
        profile=$work/callgrind-$input-$tool.out
        rm -f "$out"
        valgrind --tool=callgrind --callgrind-out-file="$profile" $(tool_line $tool "$work/$input.hex" "$out") \
            >/dev/null 2>"$profile.log"
        count=$(awk '/^(summary|totals):/ { print $2; exit }' "$profile")
        instructions[$input.$tool]=$count
        say "| $input | $tool | $count |"
    done
done
# Start and exit alone: what every run pays before its first line.
for tool in "${tools[@]}"; do
    case $tool in
        tarvoss-cli) start=("$tarvoss" --version) ;;
        objcopy)     start=(objcopy --version) ;;
        srec_cat)    start=(srec_cat -version) ;;
    esac
    profile=$work/callgrind-version-$tool.out
    valgrind --tool=callgrind --callgrind-out-file="$profile" "${start[@]}" >/dev/null 2>"$profile.log"
    say "| (start and exit: ${start[*]##*/}) | $tool | $(awk '/^(summary|totals):/ { print $2; exit }' "$profile") |"
done
say ""

# --- Peak memory -----------------------------------------------------------
say "## Peak memory (/usr/bin/time -v, maximum resident set size, KiB; largest of 3 runs)"
say ""
say "| input | tool | at $small bytes | at $large bytes | growth KiB |"
say "|---|---|---|---|---|"
peak() {  # tool input
    local out=$work/peak.bin best=0 kib
    for _ in 1 2 3; do
        rm -f "$out"
        /usr/bin/time -v $(tool_line $1 "$2" "$out") >/dev/null 2>"$work/time.log"
        kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.log")
        [ "$kib" -gt "$best" ] && best=$kib
    done
    echo "$best"
}
declare -A growth
for kind in padded repeated; do
    for tool in "${tools[@]}" cat; do
        at_small=$(peak $tool "$work/$kind-$small.hex")
        at_large=$(peak $tool "$work/$kind-$large.hex")
        growth[$kind.$tool]=$((at_large - at_small))
        say "| $kind | $tool | $at_small | $at_large | $((at_large - at_small)) |"
    done
done
say ""

# --- Targets ---------------------------------------------------------------
verdict() { if [ "$1" -eq 1 ]; then echo "met"; else echo "MISSED"; fi; }
say "## Targets"
say ""
ratio=$(awk -v t="${instructions[image.tarvoss-cli]}" -v o="${instructions[image.objcopy]}" 'BEGIN { printf "%.3f", t / o }')
ok=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.25) ? 1 : 0 }')
say "- instructions on the 64 KiB image: tarvoss-cli ${instructions[image.tarvoss-cli]}, objcopy ${instructions[image.objcopy]}: ratio $ratio (target at most 0.25): $(verdict $ok)"
worst=0
for kind in padded repeated; do
    [ "${growth[$kind.tarvoss-cli]}" -gt "$worst" ] && worst=${growth[$kind.tarvoss-cli]}
done
ok=$([ "$worst" -lt 1024 ] && echo 1 || echo 0)
say "- peak memory growth from $small to $large bytes: tarvoss-cli at most $worst KiB (padded ${growth[padded.tarvoss-cli]}, repeated ${growth[repeated.tarvoss-cli]}; target below 1024 KiB): $(verdict $ok)"
speedup=$(awk -v t="${mbps[padded-$large.tarvoss-cli]}" -v o="${mbps[padded-$large.objcopy]}" 'BEGIN { printf "%.2f", t / o }')
ok=$(awk -v s="$speedup" 'BEGIN { print (s >= 3) ? 1 : 0 }')
say "- throughput on padded-$large: tarvoss-cli ${mbps[padded-$large.tarvoss-cli]} MB/s, objcopy ${mbps[padded-$large.objcopy]} MB/s, srec_cat ${mbps[padded-$large.srec_cat]} MB/s, cat ${mbps[padded-$large.cat]} MB/s: ${speedup}x objcopy (target at least 3x): $(verdict $ok)"
say "  (cross-check that load on the machine cannot move: on padded-$small tarvoss-cli runs $(awk -v t="${instructions[padded-$small.tarvoss-cli]}" -v o="${instructions[padded-$small.objcopy]}" 'BEGIN { printf "%.2f", o / t }')x fewer instructions than objcopy)"
say ""
say "## Where tarvoss-cli's instructions go on the 64 KiB image (callgrind_annotate, top 12; with -g, source file:function)"
say ""
say '```'
callgrind_annotate --inclusive=no "$work/callgrind-image-tarvoss-cli.out" 2>/dev/null |
    awk '/file:function/ { table = 1; next } table && /^-+$/ { next } table && NF && n++ < 12' |
    sed -E 's/\(std::__cxx11::basic_string<char8_t[^)]*\)/(...)/g; s/ \[[^]]*\]$//' | tee -a "$summary"
say '```'
say ""
say "Profiles: $work/callgrind-*.out (callgrind_annotate FILE)"
say ""

# --- Against the baseline commit -------------------------------------------
"$root/bench/baseline.sh" "$bin" "$work" | tee -a "$summary"
