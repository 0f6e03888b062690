#!/usr/bin/env bash
# Proof that a change left behaviour alone: tarvoss-cli of this tree beside
# the one of an earlier commit (built once from `git archive`), on every
# real HEX file and on generated ones, in every mode; each run's exit code,
# standard output, standard error and the files it left must be the same.
# Then a table of command lines that give every message, compared the same
# way. Prints a summary and the first differences; exits 1 on any.
# usage: bench/same_as.sh COMMIT [BIN_DIR [CORPUS [GENERATED]]]
#        (default: build/bin, ../shared/corpus/real, 1000 generated inputs)
set -uo pipefail
commit=${1:?usage: bench/same_as.sh COMMIT [BIN_DIR [CORPUS [GENERATED]]]}
source "$(dirname "$0")/preamble.sh" same_as.sh same-as "${2:-$(dirname "$0")/../build/bin}" ""
corpus=${3:-$root/../shared/corpus/real}
generated=${4:-1000}
current=$cli
bench_build_commit "$commit" same-as RelWithDebInfo
old=$built_cli short=$built_short
work=$ram
inputs=$work/inputs
mkdir -p "$inputs"
if [ -d "$corpus" ]; then
    for file in "$corpus"/*; do [ "$(basename "$file")" = MANIFEST.tsv ] || cp "$file" "$inputs/"; done
fi
for seed in $(seq "$generated"); do "$make_input" random "$seed" "$inputs/gen$seed.hex"; done

# One command line in a fresh folder of its own for each build: everything it
# printed and left, with the folder's name taken out.
outcome() {  # program, folder, input, arguments... (IN and OUT stand for the input and the output)
    local program=$1 folder=$2 input=$3; shift 3
    rm -rf "$folder" && mkdir -p "$folder" && cp "$input" "$folder/in.hex"
    echo "earlier image" >"$folder/out.bin"
    local arguments=() argument
    for argument in "$@"; do
        case "$argument" in IN) arguments+=(in.hex) ;; OUT) arguments+=(out.bin) ;; *) arguments+=("$argument") ;; esac
    done
    (cd "$folder" && "$program" "${arguments[@]}" >stdout.txt 2>stderr.txt; echo "exit $?" >status.txt)
    (cd "$folder" && for name in $(ls -A | LC_ALL=C sort); do
        case "$name" in
            stderr.txt|status.txt) sed "s|$folder|DIR|g" "$name" ;;
            *) echo "$name $(sha256sum <"$name" | cut -c1-16)" ;;
        esac
    done)
}

modes=(
    "IN OUT" "-x IN OUT" "--skip-invalid IN OUT" "-x --skip-invalid IN OUT" "--fill 0 IN OUT"
    "-x --start 0x100 --end 0x300 IN OUT" "--end 0x40 IN OUT" "-x --max-size 1K IN OUT" "--split IN OUT"
    "--info IN" "--info --json IN" "--info --json --start 0x10 IN" "-q IN -" "-x IN -"
)
# One line a run in the results: "same" or "DIFFERS" and the difference.
compare() {  # what, input, scratch, mode words...
    local what=$1 input=$2 scratch=$3; shift 3
    local want got
    want=$(outcome "$old" "$scratch/old" "$input" "$@")
    got=$(outcome "$current" "$scratch/new" "$input" "$@")
    if [ "$want" = "$got" ]; then
        echo same
    else
        echo "DIFFERS: $what: $* $(diff <(echo "$want") <(echo "$got") | head -12 | tr '\n' '|')"
    fi
}
every_mode() {  # input: each mode in a scratch folder of its own
    local input=$1 scratch
    scratch=$(mktemp -d "$work/run.XXXXXX")
    for mode in "${modes[@]}"; do
        read -r -a words <<<"$mode"
        compare "$(basename "$input")" "$input" "$scratch" "${words[@]}"
    done
    rm -rf "$scratch"
}
export -f outcome compare every_mode
export old current work
export modes_text=$(printf '%s\n' "${modes[@]}")
mkdir -p "$work/results"
ls "$inputs" | xargs -P "$(nproc)" -I{} bash -c \
    'mapfile -t modes <<<"$modes_text"; every_mode "$1" >"$work/results/$(basename "$1").txt"' - "$inputs/{}"

# --- Every message ---------------------------------------------------------
messages=$work/messages
mkdir -p "$messages"
printf ':0400000001020304F2\n:03000200AABBCCCA\n:00000001FF\n' >"$messages/conflict.hex"
printf ':0400000001020304F2\n:020000040001F9\n:03000E00010203E9\n' >"$messages/segments.hex"
printf 'S00F000068656C6C6F202020202000003C\n' >"$messages/srecord.hex"
: >"$messages/empty.hex"
printf ':0400000001020304F3\n:00000001FF\n' >"$messages/checksum.hex"
printf '\t:0400000001020304F2\n' >"$messages/tab.hex"
printf ':04000000010203\n' >"$messages/short.hex"
printf ':04000000010G0304F2\n' >"$messages/digit.hex"
printf ':020000040800F2\n:0400000001020304F2\n:020000040802F0\n:02000000AABB99\n:00000001FF\n' >"$messages/regions.hex"
table=(
    "conflict.hex|IN OUT" "segments.hex|IN OUT" "srecord.hex|IN OUT" "empty.hex|IN OUT" "checksum.hex|IN OUT"
    "tab.hex|IN OUT" "short.hex|IN OUT" "digit.hex|IN OUT" "checksum.hex|--skip-invalid IN OUT"
    "regions.hex|-x --max-size 64K IN OUT" "regions.hex|--split --max-size 4 IN OUT" "regions.hex|IN OUT"
    "regions.hex|-x --start 0x09000000 IN OUT" "regions.hex|-x --end 0x08000002 IN OUT" "conflict.hex|--info IN"
    "conflict.hex|IN /dev/full" "conflict.hex|IN no/such/out.bin" "conflict.hex|IN IN" "conflict.hex|IN ."
    "conflict.hex|--frobnicate IN" "conflict.hex|IN OUT third" "conflict.hex|--fill 256 IN" "conflict.hex|--json IN"
    "conflict.hex|--end 4 --start 8 IN" "conflict.hex|-" "conflict.hex|--help" "conflict.hex|--version"
)
for row in "${table[@]}"; do
    IFS='|' read -r file mode <<<"$row"
    read -r -a words <<<"$mode"
    compare "message $file" "$messages/$file" "$work" "${words[@]}"
done >"$work/results/messages.txt"

runs=$(cat "$work/results"/*.txt | wc -l)
differing=$(cat "$work/results"/*.txt | grep -c '^DIFFERS' || true)
cat "$work/results"/*.txt | grep '^DIFFERS' | head -5 | tr '|' '\n'
# How many runs differ in each mode: which behaviour moved, at a glance.
cat "$work/results"/*.txt | grep '^DIFFERS' | sed -E 's/^DIFFERS: [^:]*: (.*) [0-9,]+[acd][0-9,]+\|.*/\1/' | sort | uniq -c |
    sort -rn | sed 's/^/differ in mode: /'
echo "same as $short: $runs runs ($(ls "$inputs" | wc -l) inputs in ${#modes[@]} modes, and ${#table[@]} message cases); $differing differ"
[ "$differing" -eq 0 ]
