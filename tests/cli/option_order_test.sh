#!/usr/bin/env bash
# Options and names in any order, as GNU tools take them: every option of
# the usage lines placed before, between and after the names leaves the same
# files, exit code and standard output as written first; -- ends the
# options; POSIXLY_CORRECT stops them at the first name; a usage error
# anywhere exits 2 and writes nothing. Run for tarvoss-cli and, under Wine,
# for tarvoss-cli.exe.
# usage: option_order_test.sh COMMAND...   (the converter, with its runner: wine tarvoss-cli.exe)
set -uo pipefail
runner=("$@")
source "$(dirname "$0")/checks.sh"

# Two records 16 bytes apart, a comment and a record whose checksum is wrong.
printf ':0400100001020304E2\r\n; notes\r\n:02002000AABB79\r\n:00000001FF\r\n' >"$work/app.hex"
printf ':0400100001020304E2\r\n:02002000AABB78\r\n:00000001FF\r\n' >"$work/slip.hex"

# Runs one command line in a fresh copy of the inputs; prints its exit
# code, its standard output (CR LF as LF, the folder's name as DIR) and the
# folder's files with their digests.
outcome() {
    local run=$work/run
    rm -rf "$run" && mkdir "$run" && cp "$work/app.hex" "$work/slip.hex" "$run/"
    echo old >"$run/out.bin"
    (cd "$run" && "${runner[@]}" "$@" >"$work/stdout" 2>"$work/stderr")
    echo "exit $?"
    tr -d '\r' <"$work/stdout"
    echo "--"
    listing "$run"
}

same() {  # description, reference words, other words: both through outcome()
    local what=$1 reference other
    IFS=$'\x1f' read -r -a reference <<<"$2"
    IFS=$'\x1f' read -r -a other <<<"$3"
    local want got
    want=$(outcome "${reference[@]}")
    got=$(outcome "${other[@]}")
    if [ "$want" != "$got" ]; then
        fail "$what: ${other[*]} differs from ${reference[*]}"
        diff <(echo "$want") <(echo "$got")
    fi
}

# Each option (with its value, as one or two words) in each place.
words() { local IFS=$'\x1f'; echo "$*"; }
option_sets=(
    "-q" "-x" "--extended" "--skip-invalid" "--start|0x12" "--start=0x12" "--end|0x21" "--fill|0"
    "--fill=0x55" "--max-size|1K" "--split" "-q|-x" "-qx"
)
for set in "${option_sets[@]}"; do
    IFS='|' read -r -a option <<<"$set"
    for input in app.hex slip.hex; do
        first=$(words "${option[@]}" "$input" out.bin)
        same "$set between the names" "$first" "$(words "$input" "${option[@]}" out.bin)"
        same "$set after the names" "$first" "$(words "$input" out.bin "${option[@]}")"
    done
    # The default output name, one name only.
    same "$set after the input alone" "$(words "${option[@]}" app.hex)" "$(words app.hex "${option[@]}")"
done
for set in "--info" "--info|--json" "--info|--start|0x12" "--info|--skip-invalid"; do
    IFS='|' read -r -a option <<<"$set"
    same "$set after the name" "$(words "${option[@]}" slip.hex)" "$(words slip.hex "${option[@]}")"
done
# --help and --version end the options' reading wherever they stand.
same "--help after a name" "$(words --help)" "$(words app.hex --help)"
same "--version after the names" "$(words --version)" "$(words app.hex out.bin --version)"

# The two faults of the old reading: the option's name taken for a file.
check "options last" 0 "${runner[@]}" "$work/app.hex" "$work/last.bin" -q
expect_text "options last: quiet" "$work/out" ""
[ -s "$work/last.bin" ] || fail "options last: no image"
rm -rf "$work/two" && mkdir "$work/two" && cp "$work/app.hex" "$work/two/a.hex" && cp "$work/app.hex" "$work/two/b.hex"
(cd "$work/two" && "${runner[@]}" a.hex b.hex -x >/dev/null 2>&1)
[ -e "$work/two/-x" ] && fail "a.hex b.hex -x: wrote a file named -x"
cmp -s "$work/two/b.hex" <(printf '\x01\x02\x03\x04\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xaa\xbb') ||
    fail "a.hex b.hex -x: b.hex is not a.hex's extended image"

# -- ends the options: a name after it may begin with a dash.
rm -rf "$work/dash" && mkdir "$work/dash" && cp "$work/app.hex" "$work/dash/-x.hex"
(cd "$work/dash" && "${runner[@]}" -q -- -x.hex -q.bin >"$work/out" 2>"$work/err")
[ -s "$work/dash/-q.bin" ] || { fail "-- then names beginning with a dash"; cat "$work/err"; }
# POSIXLY_CORRECT: the options end at the first name, as getopt makes it.
(cd "$work/dash" && POSIXLY_CORRECT=1 "${runner[@]}" -x.hex out.bin -q >"$work/out" 2>"$work/err"; echo $? >"$work/status")
[ "$(cat "$work/status")" = 2 ] || fail "POSIXLY_CORRECT: -q after the names was taken for an option"

# A usage error anywhere on the line: exit 2, nothing on standard output, nothing written.
untouched=$work/untouched
mkdir "$untouched" && cp "$work/app.hex" "$work/slip.hex" "$untouched/" && echo old >"$untouched/out.bin"
bad_lines=(
    "--frobnicate|app.hex" "app.hex|--frobnicate" "app.hex|out.bin|--frobnicate" "app.hex|-z|out.bin"
    "app.hex|--start" "app.hex|out.bin|--fill" "app.hex|--fill|256" "app.hex|out.bin|third"
    "-q|app.hex|out.bin|third" "app.hex|out.bin|third|-q" "--info|app.hex|-o|out.bin" "app.hex|--json"
)
for line in "${bad_lines[@]}"; do
    IFS='|' read -r -a arguments <<<"$line"
    got=$(outcome "${arguments[@]}")
    want="exit 2
--
$(listing "$untouched")"
    [ "$got" = "$want" ] || { fail "usage error ${arguments[*]}: not exit 2 with nothing written"; echo "$got"; }
    tr -d '\r' <"$work/stderr" | grep -q "usage: tarvoss-cli" || fail "usage error ${arguments[*]}: no usage line"
done

finish "option order"
