#!/usr/bin/env bash
# tarvoss-cli keeps its one promise, the right image or a clear failure:
# a line meant as a record that is none fails every mode at that line and
# leaves the folder as it was (--skip-invalid passes over it as before);
# words never go into an image on standard output, whatever its name; -q
# keeps warnings; a crop that leaves out every data byte fails; --help and
# --version fail when their text cannot be written.
# usage: records_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

# --- A record that cannot be read, in every mode ----------------------------
good_first=':0400100001020304E2'
good_last=':02002000AABB79'
kinds=(
    # what | line 3 | the reason after "not a valid record: " (or the whole reason)
    "checksum|:0400100001020304E3|not a valid record: checksum E3, the record's bytes give E2"
    "bad digit|:04001000010G0304E2|not a valid record: 'G' is not a hexadecimal digit"
    "short line|:0400100001020304|not a valid record: it ends after 17 of the 19 characters its length asks for"
    "length past the line|:1000100001020304E2|not a valid record: it ends after 19 of the 43 characters its length asks for"
    "lone colon|:|not a valid record: it ends after 1 of the 11 characters the shortest record has"
    "tab-indented|	:0400100001020304E2|a record indented with a tab"
    "digit lost|:0100000000F|not a valid record: it ends after 12 of the 13 characters its length asks for"
    "space in a field|:01000000 4BB|not a valid record: a space inside the record"
    "two on a line|:0400100001020304E2:00000001FF|not a valid record: text after its checksum, from column 20"
    "comment after|:0400100001020304E2 ; note|not a valid record: text after its checksum, from column 21"
    "base of three bytes|:03000004080000F1|not a valid record: a type 04 record holds 2 data bytes, not 3"
)
modes=("default|x.bin|x.bin" "-x|x.bin|x.bin" "--split|x.bin|x@00000010.bin")
# The images the good lines alone give, from offset 0 and from 0x10.
window_image() { printf '\xff%.0s' $(seq 16); printf '\x01\x02\x03\x04'; printf '\xff%.0s' $(seq 12); printf '\xaa\xbb'; }
extended_image() { printf '\x01\x02\x03\x04'; printf '\xff%.0s' $(seq 12); printf '\xaa\xbb'; }
for kind in "${kinds[@]}"; do
    IFS='|' read -r what line reason <<<"$kind"
    for mode in "${modes[@]}"; do
        IFS='|' read -r flag output image <<<"$mode"
        options=(); [ "$flag" = default ] || options=("$flag")
        rm -rf case && mkdir case && cd case || exit 1
        printf '%s\r\n; notes\r\n%s\r\n%s\r\n:00000001FF\r\n' "$good_first" "$line" "$good_last" >in.hex
        echo earlier >"$image"
        before=$(listing .)
        check "$what, $flag: fails" 1 "$cli" "${options[@]}" in.hex "$output"
        expect_text "$what, $flag: the line and the reason" "$work/err" "格式转化失败！
in.hex:3: $reason"
        [ "$(listing .)" = "$before" ] || fail "$what, $flag: the folder changed"
        check "$what, $flag, --skip-invalid: converts" 0 "$cli" -q --skip-invalid "${options[@]}" in.hex "$output"
        expect_text "$what, $flag, --skip-invalid: the lines left out" "$work/err" \
            "2 lines were not valid records and were left out: 2, 3"
        if [ "$flag" = default ]; then
            cmp -s "$image" <(window_image) || fail "$what, $flag, --skip-invalid: not the image"
        else
            cmp -s "$image" <(extended_image) || fail "$what, $flag, --skip-invalid: not the image"
        fi
        cd "$work" || exit 1
    done
done

# Nothing after the first valid end-of-file record is read.
printf '%s\n:00000001FF\n:0400100001020304E3\n' "$good_first" >after.hex
check "a bad record after the end converts" 0 "$cli" -q after.hex after.bin
expect_text "after the end: no warning" "$work/err" ""

# The seen cases: an extended address's slip moved data; INHX16; all data corrupt.
printf ':020000041FFFDD\n:0400000001020304F2\n:00000001FF\n' >otp.hex
check "a slip in an extended address" 1 "$cli" -x otp.hex otp.bin
expect_text "extended address slip" <(tail -n 1 "$work/err") "otp.hex:1: not a valid record: checksum DD, the record's bytes give DC"
printf ':0200000001020304F6\n:00000001FF\n' >words.hex
check "a length in words (INHX16)" 1 "$cli" words.hex words.bin
printf ':0400000001020304F3\n:0400040005060708DD\n:00000001FF\n' >corrupt.hex
check "every data line corrupt" 1 "$cli" corrupt.hex corrupt.bin
[ -e otp.bin ] || [ -e words.bin ] || [ -e corrupt.bin ] && fail "an image of a corrupt file was written"

# --info lists them and exits 0.
printf '%s\n:0400100001020304E3\n;x\n:0\n:00000001FF\n' "$good_first" >info.hex
check "info on records that cannot be read" 0 "$cli" --info info.hex
grep -qx "records that cannot be read: 2 (a conversion fails on the first; --skip-invalid passes over them)" "$work/out" ||
    { fail "info: the count"; cat "$work/out"; }
grep -qx "  line 2: not a valid record: checksum E3, the record's bytes give E2" "$work/out" || fail "info: the first"
grep -qx "  line 4: not a valid record: it ends after 2 of the 11 characters the shortest record has" "$work/out" ||
    fail "info: the second"

# Record types from 0x0A up keep their two hexadecimal digits as JSON keys.
printf ':0000000AF6\n:00000010F0\n:000000FF01\n%s\n:00000001FF\n' "$good_first" >types.hex
check "info on unknown record types" 0 "$cli" --info --json types.hex
for key in 00 01 0A 10 FF; do grep -q "^    \"$key\": 1,\{0,1\}$" "$work/out" || { fail "info JSON: no key $key"; cat "$work/out"; }; done

# --- Words never go into the image ------------------------------------------
printf '%s\n:00000001FF\n' "$good_first" >app.hex
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 -; do
    [ "$name" = - ] || [ -e "$name" ] || continue
    rm -f img.bin
    "$cli" -x app.hex "$name" >img.bin 2>"$work/err" || fail "$name: exit $?"
    cmp -s img.bin <(printf '\x01\x02\x03\x04') || { fail "$name into a file: not exactly the image"; xxd img.bin | head -3; }
    expect_text "$name: the words on standard error" "$work/err" "格式转化成功！
$name"
done
# Standard output redirected to the output's own name: the file holds the image alone.
rm -f same.bin*
"$cli" -x app.hex same.bin >same.bin 2>"$work/err" || fail "same.bin: exit $?"
cmp -s same.bin <(printf '\x01\x02\x03\x04') || fail "standard output on the output's name: not exactly the image"
[ "$(cat same.bin.*.BAK 2>/dev/null)" = "" ] || fail "standard output on the output's name: words written into the earlier image"

# -q silences the success line only: a crop's warning stays.
check "-q with a crop" 0 "$cli" -q -x --end 0x12 app.hex crop.bin
expect_text "-q: the crop's warning" "$work/err" "2 data bytes outside [0x00000010, 0x00000012) were left out"
expect_text "-q: no success line" "$work/out" ""

# A crop that leaves out every data byte.
printf ':10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n' >low.hex
awk 'BEGIN { for (a = 0; a < 4096; a += 16) { s = 16 + int(a / 256) + a % 256; printf ":10%04X00", a
    for (k = 0; k < 16; k++) printf "00"; printf "%02X\n", (256 - s % 256) % 256 } print ":00000001FF" }' >fourk.hex
check "a crop above all data" 1 "$cli" -q --start 0x08000000 fourk.hex fourk.bin
expect_text "a crop above all data: reason" "$work/err" "格式转化失败！
fourk.hex: --start/--end leave out all 4,096 data bytes (the data lie at 0x0000–0x0FFF)"
[ -e fourk.bin ] && fail "a crop above all data: an image was written"
check "-x, a crop below all data" 1 "$cli" -x --end 0 low.hex low.bin
expect_text "-x, a crop below all data: reason" <(tail -n 1 "$work/err") \
    "low.hex: --start/--end leave out all 16 data bytes (the data lie at 0x00000000–0x0000000F)"
check "--split, a crop beside all data" 1 "$cli" --split --start 0x100 low.hex low.bin
check "a crop keeping one byte converts" 0 "$cli" -q -x --start 0xF low.hex low.bin

# --- --help and --version: standard output, or a failure -------------------
if [ -c /dev/full ]; then
    for option in --help --version -V; do
        check "$option > /dev/full" 1 bash -c '"$1" "$2" >/dev/full' - "$cli" "$option"
        grep -q "^tarvoss-cli: cannot write the " "$work/err" || fail "$option > /dev/full: no word of it"
    done
fi
check "--help" 0 "$cli" --help
grep -q -- "-V, --version" "$work/out" || fail "--help: -V not documented"
grep -q -- "--skip-invalid" "$work/out" || fail "--help: --skip-invalid not documented"
check "--version" 0 "$cli" --version
grep -q "^License MIT" "$work/out" || fail "--version: no licence"

finish "tarvoss-cli records and words"
