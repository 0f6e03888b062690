#!/usr/bin/env bash
# Motorola S-records and TI-TXT in: each input's format told by its first
# record (or by -I), read by the same strict rules as Intel HEX, every mode
# giving what Intel HEX of the same bytes gives; what objcopy and srec_cat
# write is read to the bytes they read themselves; a line that is no record
# fails at that line and writes nothing.
# usage: formats_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

# One S-record line, its count and checksum worked out.
srec() {  # type hexaddress hexbytes
    local body=$2$3 sum i
    local n=$((${#body} / 2 + 1))
    sum=$n
    for ((i = 0; i < ${#body}; i += 2)); do sum=$((sum + 16#${body:i:2})); done
    printf 'S%s%02X%s%02X\n' "$1" "$n" "$body" $((255 - sum % 256))
}

# --- A line that is no record, in every mode --------------------------------
# The images the good lines alone give, from offset 0 and from 0x10.
window_image() { printf '\xff%.0s' $(seq 16); printf '\x01\x02\x03\x04'; printf '\xff%.0s' $(seq 12); printf '\xaa\xbb'; }
extended_image() { printf '\x01\x02\x03\x04'; printf '\xff%.0s' $(seq 12); printf '\xaa\xbb'; }
modes=("default|x.bin|x.bin" "-x|x.bin|x.bin" "--split|x.bin|x@00000010.bin")
# A file whose third line is bad, the lines its --skip-invalid leaves out, and the bad lines with their reasons.
bad_line_cases() {  # format: prints what|line|reason rows
    case $1 in
        srec) cat <<'ROWS'
checksum|S107001001020304DF|not a valid record: checksum DF, the record's bytes give DE
bad digit|S1070010010G0304DE|not a valid record: 'G' is not a hexadecimal digit
short line|S10700100102|not a valid record: it ends after 12 of the 18 characters its length asks for
lone S|S|not a valid record: it ends after 1 of the 10 characters the shortest record has
digit lost|S10700100102030DE|not a valid record: it ends after 17 of the 18 characters its length asks for
space in a field|S10700100 020304DE|not a valid record: a space inside the record
tab-indented|	S107001001020304DE|a record indented with a tab
two on a line|S107001001020304DES9030000FC|not a valid record: text after its checksum, from column 19
comment after|S107001001020304DE ; note|not a valid record: text after its checksum, from column 20
type S4|S4070010010203040D|not a valid record: S4 is no S-record type (S0–S3, S5–S9)
no type digit|SX070010010203040D|not a valid record: SX is no S-record type (S0–S3, S5–S9)
count too small|S1020010ED|not a valid record: an S1 record holds at least 3 bytes after its count (its address and checksum, then data), not 2
data in an S9|S9050000AABB95|not a valid record: an S9 record holds 3 bytes after its count (its address and checksum), not 5
a count that disagrees|S5030002FA|not a valid record: this S5 record counts 2 data records, but 1 came before it
past 4 GiB|S308FFFFFFFE010203F6|not a valid record: its data run past 0xFFFFFFFF
ROWS
            ;;
        titxt) cat <<'ROWS'
bad digit|01 0G|not a valid record: 'G' is not a hexadecimal digit
three digits|01 023|not a valid line: 3 digits from column 4, where a byte has 2
one digit|1 02|not a valid line: 1 digit from column 1, where a byte has 2
address without digits|@|not a valid line: an @ line without an address
address of 9 digits|@123456789|not a valid line: an address of 9 digits, more than 32 bits hold
space in an address|@00 10|not a valid record: a space inside the record
end with text|q 1|not a valid record: 'q' is not a hexadecimal digit
past 4 GiB|@FFFFFFFF|
ROWS
            ;;
    esac
}
for format in srec titxt; do
    while IFS='|' read -r what line reason; do
        [ "$what" = "past 4 GiB" ] && [ "$format" = titxt ] && continue  # below, on two lines
        for mode in "${modes[@]}"; do
            IFS='|' read -r flag output image <<<"$mode"
            options=(); [ "$flag" = default ] || options=("$flag")
            rm -rf case && mkdir case && cd case || exit 1
            if [ "$format" = srec ]; then
                printf '%s\r\nnotes\r\n%s\r\n%s\r\nS9030000FC\r\n' "$(srec 1 0010 01020304)" "$line" "$(srec 1 0020 AABB)" >in.txt
                left_out="2 lines were not valid records and were left out: 2, 3"
            else
                printf '@0010\r\n01 02 03 04\r\n%s\r\n@0020\r\nAA BB\r\nq\r\n' "$line" >in.txt
                left_out="1 line was not a valid record and was left out: 3"
            fi
            echo earlier >"$image"
            before=$(listing .)
            check "$format, $what, $flag: fails" 1 "$cli" "${options[@]}" in.txt "$output"
            expect_text "$format, $what, $flag: the line and the reason" "$work/err" "格式转化失败！
in.txt:3: $reason"
            [ "$(listing .)" = "$before" ] || fail "$format, $what, $flag: the folder changed"
            check "$format, $what, $flag, --skip-invalid: converts" 0 "$cli" -q --skip-invalid "${options[@]}" in.txt "$output"
            expect_text "$format, $what, $flag, --skip-invalid: the lines left out" "$work/err" "$left_out"
            if [ "$flag" = default ]; then
                cmp -s "$image" <(window_image) || fail "$format, $what, $flag, --skip-invalid: not the image"
            else
                cmp -s "$image" <(extended_image) || fail "$format, $what, $flag, --skip-invalid: not the image"
            fi
            cd "$work" || exit 1
        done
    done < <(bad_line_cases "$format")
done

# TI-TXT: data before the first address, and data that would pass 4 GiB.
printf '01 02\n@0010\n03\nq\n' >early.txt
check "TI-TXT data before an address" 1 "$cli" -x early.txt early.bin
expect_text "TI-TXT data before an address: reason" <(tail -n 1 "$work/err") \
    "early.txt:1: not a valid line: data before the first @ line, which gives them their address"
printf '@FFFFFFFE\n01 02\n03\nq\n' >far.txt
check "TI-TXT past 4 GiB" 1 "$cli" -x far.txt far.bin
expect_text "TI-TXT past 4 GiB: reason" <(tail -n 1 "$work/err") "far.txt:3: not a valid record: its data run past 0xFFFFFFFF"
[ -e early.bin ] || [ -e far.bin ] && fail "TI-TXT: an image of a bad file was written"
# Nothing after the end is read: S7-S9, q.
{ srec 1 0000 0102; srec 9 0000 ""; echo "S1 garbage"; } >ended.srec
check "after S9, nothing is read" 0 "$cli" -q -x ended.srec ended.bin
printf '@0\n01 02\nq\nnot read\n' >ended.txt
check "after q, nothing is read" 0 "$cli" -q -x ended.txt ended-ti.bin
cmp -s ended.bin ended-ti.bin && cmp -s ended.bin <(printf '\x01\x02') || fail "the ended files: not their bytes"
# An end with address 0 is the usual end of a file without a start address: none is carried.
check "S9 of 0: HEX output" 0 "$cli" -q -x -O ihex ended.srec ended.hex
grep -q '^:04000005' ended.hex && fail "S9 of 0: written as a start address"

# --- Which format ------------------------------------------------------------
# Told by the first record after blank and other lines; -I for all inputs.
{ printf '\n  \nbuilt by the toolchain\n'; srec 1 0000 0102; srec 9 0000 ""; } >late.mot
check "S-records after other lines" 0 "$cli" -x late.mot late.bin
cmp -s late.bin <(printf '\x01\x02') || fail "S-records after other lines: not the image"
grep -qx "1 line was not a valid record and was left out: 3" "$work/err" ||
    { fail "S-records after other lines: the other line not counted"; cat "$work/err"; }
# Standard input is told the same way, from what the first read brings.
check "S-records on standard input" 0 bash -c '"$1" -q -x - stdin.bin <"$2"' - "$cli" late.mot
cmp -s stdin.bin late.bin || fail "S-records on standard input: not the image"
check "TI-TXT on standard input" 0 bash -c '"$1" -q -x - stdin-ti.bin <"$2"' - "$cli" ended.txt
cmp -s stdin-ti.bin ended-ti.bin || fail "TI-TXT on standard input: not the image"
printf ':020000000102FB\n:00000001FF\n' >plain.hex
check "-I srec on Intel HEX" 1 "$cli" -I srec plain.hex x.bin
expect_text "-I srec on Intel HEX: reason" <(tail -n 1 "$work/err") "plain.hex: not an S-record file: no valid record in 2 lines"
check "-I titxt on S-records" 1 "$cli" -I titxt late.mot x.bin
expect_text "-I titxt on S-records: reason" <(tail -n 1 "$work/err") "late.mot:3: not a valid record: 'u' is not a hexadecimal digit"
check "-I ihex on S-records" 1 "$cli" -I ihex late.mot x.bin
expect_text "-I ihex on S-records: reason" <(tail -n 1 "$work/err") "late.mot: not an Intel HEX file: no valid record in 5 lines"
check "-I: not a format" 2 "$cli" -I elf plain.hex x.bin
expect_text "-I: not a format: reason" <(head -n 1 "$work/err") "tarvoss-cli: -I: not an input format (ihex, srec or titxt): elf"
[ -e x.bin ] && fail "-I: a refused input was written"

# --- The peers' files, read as the peers read them --------------------------
# Random images at addresses of every width, written by objcopy (S1-S3, and
# S3 forced, records of several lengths) and srec_cat (S-records, TI-TXT).
python3 - <<'PYTHON'
import random
rnd = random.Random(7)
for name, size in (("small", 300), ("page", 4099), ("big", 70000)):
    open(name + ".bin", "wb").write(bytes(rnd.randrange(256) for _ in range(size)))
PYTHON
peer_cases=(
    # what | the peer's command writing peer.out | offset
    "objcopy S1|objcopy -I binary -O srec --change-addresses 0x0100 small.bin peer.out|0x0100"
    "objcopy S2|objcopy -I binary -O srec --change-addresses 0x123456 page.bin peer.out|0x123456"
    "objcopy S3|objcopy -I binary -O srec --change-addresses 0x0800FF00 big.bin peer.out|0x0800FF00"
    "objcopy S3 forced, 8 bytes a record|objcopy -I binary -O srec --srec-forceS3 --srec-len 8 small.bin peer.out|0"
    "objcopy 64-byte records|objcopy -I binary -O srec --srec-len 64 --change-addresses 0xFFF0 big.bin peer.out|0xFFF0"
    "srec_cat S-records|srec_cat page.bin -binary -offset 0x08000000 -o peer.out -motorola|0x08000000"
    "srec_cat S-records, 32 bytes a line|srec_cat big.bin -binary -offset 0x20 -o peer.out -motorola -Line_Length 76|0x20"
    "srec_cat TI-TXT|srec_cat page.bin -binary -offset 0xF000 -o peer.out -ti-txt|0xF000"
    "srec_cat TI-TXT above 64 KiB|srec_cat big.bin -binary -offset 0x1FFF0 -o peer.out -ti-txt|0x1FFF0"
)
for case in "${peer_cases[@]}"; do
    IFS='|' read -r what command offset <<<"$case"
    rm -f peer.out ours.bin
    $command 2>peer.err || { fail "$what: the peer failed"; cat peer.err; continue; }
    bin=$(grep -o '[a-z]*\.bin' <<<"$command" | head -n 1)
    check "$what: converts" 0 "$cli" -q -x peer.out ours.bin
    cmp -s ours.bin "$bin" || fail "$what: not the bytes the peer was given"
    check "$what: --info" 0 "$cli" --info -x peer.out
    grep -q "^  \[$(printf '0x%08X' "$offset"), " "$work/out" || { fail "$what: --info's region"; cat "$work/out"; }
done
# objcopy and srec_cat as readers of the same files: the same images.
objcopy -I binary -O srec --change-addresses 0x08000000 big.bin two.srec
objcopy -I srec -O binary two.srec objcopy.bin
check "objcopy's reading" 0 "$cli" -q -x two.srec ours.bin
cmp -s ours.bin objcopy.bin || fail "objcopy reads other bytes"
srec_cat page.bin -binary -offset 0x3000 -o two.txt -ti-txt
srec_cat two.txt -ti-txt -offset -0x3000 -o srec_cat.bin -binary
check "srec_cat's reading of TI-TXT" 0 "$cli" -q -x two.txt ours.bin
cmp -s ours.bin srec_cat.bin || fail "srec_cat reads other bytes from TI-TXT"

# --- Every mode as for Intel HEX of the same bytes --------------------------
# The default mode (one 64 KiB segment), --split, -O ihex and a start
# address (S7), against the HEX objcopy writes of the same S-records.
objcopy -I binary -O srec --change-addresses 0x08010000 page.bin seg.srec
objcopy -I srec -O ihex seg.srec seg.hex
for flag in "" -x; do
    check "S-records, default${flag:+ $flag}" 0 "$cli" -q $flag seg.srec from-srec.bin
    check "HEX of them, default${flag:+ $flag}" 0 "$cli" -q $flag seg.hex from-hex.bin
    cmp -s from-srec.bin from-hex.bin || fail "S-records${flag:+ $flag}: not the image of the same HEX"
done
{ srec 3 0801FFFE 01020304; srec 7 08010123 ""; } >across.srec
check "S-records across two segments, default mode" 1 "$cli" across.srec across.bin
expect_text "across two segments: reason" <(tail -n 1 "$work/err") \
    "across.srec:1: data at 0x08020000 lies under extended address 0x08020000, the image's under 0x08010000"
check "S-records across two segments, -x" 0 "$cli" -q -x across.srec across.bin
cmp -s across.bin <(printf '\x01\x02\x03\x04') || fail "across two segments, -x: not the image"
check "S-records, -O ihex" 0 "$cli" -q -x -O ihex across.srec across.hex
expect_text "S-records, -O ihex: the records" <(tr -d '\r' <across.hex) ":020000040801F1
:02FFFE000102FE
:020000040802F0
:020000000304F7
:0400000508010123CA
:00000001FF"
check "S-records, --split" 0 "$cli" -q --split late.mot split.bin
[ -e split@00000000.bin ] || fail "S-records, --split: no region's image"

# --- Several inputs of several formats ---------------------------------------
printf ':020000040800F2\n:0400000001020304F2\n:00000001FF\n' >boot.hex
{ srec 0 0000 617070; srec 3 08000100 AABBCCDD; srec 5 0001 ""; srec 7 08000101 ""; } >app.srec
printf '@08000200\n11 22\nq\n' >cal.txt
check "HEX, S-records and TI-TXT into one image" 0 "$cli" -q -x -o fw.bin boot.hex app.srec cal.txt
python3 - fw.bin <<'PYTHON' || fail "several formats: not the image"
import sys
want = bytearray(b"\xff" * 0x202)
want[0:4] = b"\x01\x02\x03\x04"; want[0x100:0x104] = b"\xaa\xbb\xcc\xdd"; want[0x200:0x202] = b"\x11\x22"
sys.exit(open(sys.argv[1], "rb").read() != bytes(want))
PYTHON
{ srec 3 08000002 0909; } >clash.srec
check "a conflict with an S-record" 1 "$cli" -x -o clash.bin boot.hex clash.srec
expect_text "a conflict with an S-record: both places" <(tail -n 1 "$work/err") \
    "clash.srec:1: conflicting data at 0x08000002, already set by boot.hex:2"
check "--info of several formats" 0 "$cli" --info -x boot.hex app.srec cal.txt
grep -qx '  app.srec:1: header "app"' "$work/out" || { fail "--info: the S0 header"; cat "$work/out"; }
grep -qx '  S3 data, 32-bit address                 1' "$work/out" || fail "--info: the S-records by type"
grep -qx 'TI-TXT lines: 1 address, 1 data, 1 end' "$work/out" || fail "--info: the TI-TXT lines"
grep -qx '  app.srec:4: 05 EIP 0x08000101' "$work/out" || fail "--info: the start address"
check "--info --json of several formats" 0 "$cli" --info --json -x boot.hex app.srec cal.txt
python3 - "$work/out" <<'PYTHON' || fail "--info --json: the formats"
import json, sys
info = json.load(open(sys.argv[1]))
assert info["formats"] == ["ihex", "srec", "titxt"], info["formats"]
assert info["records_by_type"] == {"00": 1, "01": 1, "04": 1}, info["records_by_type"]
assert info["srecords_by_type"] == {"S0": 1, "S3": 1, "S5": 1, "S7": 1}, info["srecords_by_type"]
assert bytes(info["headers"][0]["bytes"]) == b"app"
assert info["titxt_lines"] == {"address": 1, "data": 1, "end": 1}
PYTHON
# Start addresses of S7 records compared across inputs as type 05 ones are.
{ srec 3 08000010 0304; srec 7 08000131 ""; } >other-start.srec
check "two S-record start addresses" 1 "$cli" -x -O ihex -o starts.hex app.srec other-start.srec
expect_text "two S-record start addresses: reason" <(tail -n 1 "$work/err") \
    "other-start.srec: its start address 0x08000131 differs from app.srec's, 0x08000101"
check "two S-record start addresses, replace" 0 "$cli" -q -x -O ihex --overlap replace -o starts.hex app.srec other-start.srec
grep -q '^:0400000508000131BD' starts.hex || fail "two S-record start addresses, replace: not the later one"
objcopy -I srec -O ihex app.srec app.hex
check "--compare S-records with HEX of them" 0 "$cli" --compare app.srec app.hex

finish formats_test.sh
