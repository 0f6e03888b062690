#!/usr/bin/env bash
# tarvoss-cli of this tree beside the one of a baseline commit, in one run:
# callgrind instructions on the 64 KiB image and throughput on the 20 MB
# padded input, images written to a memory-backed folder; then the same
# throughput with the image on the build folder's disk, sync included. The
# baseline is built once per commit from `git archive` (no worktree is
# registered), with the flags of `make bench`. Prints a Markdown section, a
# figure worse than the baseline's by more than the tolerance marked MISSED;
# exits 1 only when the baseline cannot be built or an image is wrong.
# usage: bench/baseline.sh [BIN_DIR [WORK]]   (defaults as for compare.sh)
#        TARVOSS_BASELINE=COMMIT   (default 995ae92)
#        TARVOSS_ROUNDS=N          throughput rounds (default 3; more on a noisy machine)
#        TARVOSS_TOLERANCE=F       how much worse a figure may be (default 0.05)
set -euo pipefail

source "$(dirname "$0")/preamble.sh" baseline.sh compare "${1:-}" "${2:-}" hyperfine valgrind
current=$cli
baseline=${TARVOSS_BASELINE:-995ae92}

# --- The baseline's binary -------------------------------------------------
bench_build_commit "$baseline" baseline Release -DCMAKE_CXX_FLAGS=-g
old=$built_cli short=$built_short

# --- Inputs and the memory-backed output folder ----------------------------
image=$work/image.hex
padded=$work/padded-20000000.hex
[ -s "$image" ] || "$make_input" image 0 "$image"
[ -s "$padded" ] || "$make_input" padded 20000000 "$padded"
"$make_input" binary 0 "$work/expected.bin"
out=$ram

say() { printf '%s\n' "$*"; }
say "## Against the baseline $short (images in $memory)"
say ""

for name in baseline current; do
    cli=$old
    [ "$name" = current ] && cli=$current
    for input in "$image" "$padded"; do
        rm -f "$out/$name.bin"
        "$cli" -q "$input" "$out/$name.bin" ||
            { say "- $name failed on ${input##*/}"; exit 1; }
        cmp -s "$out/$name.bin" "$work/expected.bin" ||
            { say "- $name's image of ${input##*/} DIFFERS from the expected one"; exit 1; }
    done
done

# Instructions: the same binary and input give the same count, whatever the load.
instructions() {  # cli
    local profile=$out/callgrind.out
    rm -f "$out/image.bin"
    valgrind --tool=callgrind --callgrind-out-file="$profile" "$1" -q "$image" "$out/image.bin" \
        >/dev/null 2>"$out/callgrind.log"
    awk '/^(summary|totals):/ { print $2; exit }' "$profile"
}
old_count=$(instructions "$old")
new_count=$(instructions "$current")

# Throughput: rounds alternate the two, so a change in the machine's load
# meets both; the median of the rounds' medians is kept.
rounds=${TARVOSS_ROUNDS:-3}
tolerance=${TARVOSS_TOLERANCE:-0.05}
old_times=()
new_times=()
for _ in $(seq $rounds); do
    csv=$out/round.csv
    hyperfine --shell=none --warmup 2 --min-runs 10 --style none --export-csv "$csv" \
        --prepare "rm -f $out/padded.bin" \
        "$old -q $padded $out/padded.bin" "$current -q $padded $out/padded.bin" >/dev/null 2>>"$out/hyperfine.log"
    # command,mean,stddev,median,user,system,min,max: seconds
    old_times+=("$(awk -F, 'NR == 2 { print $(NF-4) }' "$csv")")
    new_times+=("$(awk -F, 'NR == 3 { print $(NF-4) }' "$csv")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
bytes=$(stat -c %s "$padded")
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%.0f", b / s / 1e6 }'; }
old_rate=$(rate "$(median "${old_times[@]}")")
new_rate=$(rate "$(median "${new_times[@]}")")

# The same on the build folder's disk, where the image's sync and the
# folder's cost real time: reported on its own, not held to the target.
disk=$work/disk
mkdir -p "$disk"
hyperfine --shell=none --warmup 2 --min-runs 10 --style none --export-csv "$out/disk.csv" \
    --prepare "rm -f $disk/padded.bin" \
    "$old -q $padded $disk/padded.bin" "$current -q $padded $disk/padded.bin" >/dev/null 2>>"$out/hyperfine.log"
old_disk=$(rate "$(awk -F, 'NR == 2 { print $(NF-4) }' "$out/disk.csv")")
new_disk=$(rate "$(awk -F, 'NR == 3 { print $(NF-4) }' "$out/disk.csv")")
rm -rf "$disk"

count_ratio=$(awk -v n="$new_count" -v o="$old_count" 'BEGIN { printf "%.4f", n / o }')
rate_ratio=$(awk -v n="$new_rate" -v o="$old_rate" 'BEGIN { printf "%.4f", n / o }')
verdict() {
    awk -v r="$1" -v worse="$2" -v t="$tolerance" 'BEGIN { bad = worse == "above" ? r > 1 + t : r < 1 - t; print bad ? "MISSED" : "met" }'
}
bound() { awk -v t="$tolerance" -v worse="$1" 'BEGIN { printf "%s %.2f", worse == "above" ? "at most" : "at least", worse == "above" ? 1 + t : 1 - t }'; }
count_verdict=$(verdict "$count_ratio" above)
rate_verdict=$(verdict "$rate_ratio" below)

say "| figure | baseline $short | this tree | this / baseline | target |"
say "|---|---|---|---|---|"
say "| instructions, image.hex ($(stat -c %s "$image") bytes) | $old_count | $new_count | $count_ratio | $(bound above): $count_verdict |"
say "| MB/s, padded-20000000.hex (median of $rounds alternating rounds) | $old_rate | $new_rate | $rate_ratio | $(bound below): $rate_verdict |"
say "| MB/s, padded-20000000.hex, image on the build folder's disk ($(df --output=fstype "$work" | tail -n 1)), sync included | $old_disk | $new_disk | $(awk -v n="$new_disk" -v o="$old_disk" 'BEGIN { printf "%.4f", n / o }') | reported only |"
say ""
say "(round medians, s: baseline ${old_times[*]}; this tree ${new_times[*]})"
