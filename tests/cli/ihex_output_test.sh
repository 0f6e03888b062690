#!/usr/bin/env bash
# -O ihex: what it writes is read back to the same image by tarvoss-cli and
# by GNU objcopy, and by srec_cat without a warning, on the real files and
# on generated ones; record sizes, 64 KiB boundaries, type 04 only where the
# upper address changes, the start address kept, a crop's fill written,
# one file a region, standard output; and the option errors.
# usage: ihex_output_test.sh TARVOSS_CLI TARVOSS_TEST_INPUT [CORPUS_FOLDER]
set -uo pipefail
cli=$(realpath "$1") make_input=$(realpath "$2")
corpus=${3:-}
source "$(dirname "$0")/checks.sh"
mkdir "$work/x" && cd "$work/x" || exit 1

have() { command -v "$1" >/dev/null; }
# The same image three ways: tarvoss-cli of the input, and of the HEX it
# wrote, and objcopy of that HEX; srec_cat must read it without a word.
round_trip() {  # what input [options for tarvoss-cli -O ihex]
    local what=$1 input=$2; shift 2
    "$cli" -q -x "$input" want.bin 2>/dev/null || { fail "$what: the input does not convert"; return; }
    "$cli" -q -x -O ihex "$@" "$input" got.hex || { fail "$what: -O ihex failed"; return; }
    "$cli" -q -x got.hex back.bin && cmp -s want.bin back.bin || fail "$what: tarvoss-cli reads another image back"
    if have objcopy; then
        objcopy -I ihex -O binary --gap-fill 0xff got.hex objcopy.bin && cmp -s want.bin objcopy.bin ||
            fail "$what: objcopy reads another image back"
    fi
    if have srec_cat; then
        srec_cat got.hex -intel -o srec.hex -intel 2>srec.err || fail "$what: srec_cat cannot read it"
        [ -s srec.err ] && { fail "$what: srec_cat warns"; cat srec.err; }
    fi
    grep -qv $'\r$' got.hex && fail "$what: a line without CR LF"
    tail -n 1 got.hex | grep -q $'^:00000001FF\r$' || fail "$what: no end-of-file record last"
}

# --- Read back the same, real and generated -------------------------------
if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    for file in "$corpus"/*.hex "$corpus"/*.ihx "$corpus"/*.HEX; do
        [ -e "$file" ] || continue
        "$cli" -q -x "$file" probe.bin 2>/dev/null || continue  # files that do not convert are the records test's
        # One real file has two start addresses: the last one wins, as a flat image has it.
        round_trip "$(basename "$file")" "$file" --overlap replace
    done
fi
"$make_input" regions 262144 regions.hex
"$make_input" seeded 70000 seeded.hex
for bytes in 1 16 32 255; do
    round_trip "regions, $bytes bytes a record" regions.hex --record-bytes "$bytes"
    awk -v n="$bytes" 'substr($0, 8, 2) == "00" && ("0x" substr($0, 2, 2)) + 0 > n { bad = 1 } END { exit bad }' got.hex ||
        fail "records of more than $bytes bytes"
done
round_trip "a seeded image" seeded.hex

# --- The records themselves -------------------------------------------------
# Below 64 KiB: no type 04 at all; a run across 0x10000 is cut there.
{ record 0xFFF8 0 00112233445566778899AABBCCDDEEFF; record 0 1 ""; } >low.hex
"$cli" -q -O ihex low.hex low-out.hex
expect_text "a record cut at 64 KiB" low-out.hex "$(printf '%s\r\n' $(record 0xFFF8 0 0011223344556677) \
    $(record 0 4 0001) $(record 0 0 8899AABBCCDDEEFF) $(record 0 1 ""))"
{ record 0 0 0102; record 0 1 ""; } >small.hex
"$cli" -q -O ihex small.hex small-out.hex
grep -q ':02000004' small-out.hex && fail "a type 04 record for data below 64 KiB"
# The start address, type 05 and 03, is kept before the end.
for type in 5 3; do
    { record 0 4 0800; record 0 0 0102; record 0 "$type" 08000131; record 0 1 ""; } >start.hex
    "$cli" -q -x -O ihex start.hex start-out.hex
    [ "$(tail -n 2 start-out.hex | head -n 1)" = "$(record 0 "$type" 08000131)"$'\r' ] ||
        fail "the type 0$type start address was not kept before the end"
done
# Without -x every byte goes back to the address it had: the image's one
# extended address written back as the record that set it, the start
# address beside it, so that the file and objcopy's reading agree.
same_addresses() {  # what input output
    "$cli" -q --compare "$2" "$3" >compare.out || fail "$1: the bytes are not at the input's addresses"
    if have objcopy; then
        objcopy -I ihex -O ihex "$2" want.peer && objcopy -I ihex -O ihex "$3" got.peer && cmp -s want.peer got.peer ||
            fail "$1: objcopy reads other addresses or another start"
    fi
}
{ record 0 4 0800; record 0x4000 0 0102; record 0 5 08004101; record 0 1 ""; } >linear.hex
"$cli" -q -O ihex linear.hex linear-out.hex
expect_text "a linear base written back" linear-out.hex "$(printf '%s\r\n' $(record 0 4 0800) $(record 0x4000 0 0102) \
    $(record 0 5 08004101) $(record 0 1 ""))"
same_addresses "a linear base" linear.hex linear-out.hex
{ record 0 2 1000; record 0x10 0 0102; record 0 3 10000010; record 0 1 ""; } >segment.hex
"$cli" -q -O ihex segment.hex segment-out.hex
expect_text "a segment base written back" segment-out.hex "$(printf '%s\r\n' $(record 0 2 1000) $(record 0x10 0 0102) \
    $(record 0 3 10000010) $(record 0 1 ""))"
same_addresses "a segment base" segment.hex segment-out.hex
# Under a segment base, 64 KiB are counted from it, and the next segment takes over.
{ record 0 2 1234; record 0xFFF8 0 0011223344556677; record 0 1 ""; } >segment-edge.hex
"$cli" -q -O ihex --record-bytes 4 --start 0xFFF8 --end 0x10004 segment-edge.hex segment-edge-out.hex
expect_text "the next segment past 64 KiB" segment-edge-out.hex "$(printf '%s\r\n' $(record 0 2 1234) \
    $(record 0xFFF8 0 00112233) $(record 0xFFFC 0 44556677) $(record 0 2 2234) $(record 0 0 FFFFFFFF) $(record 0 1 ""))"
# Crops and stamps are offsets of the image; they too go out at the input's addresses.
"$cli" -q -O ihex --start 0x4000 --end 0x4004 --stamp 0x4002=u16le:0xBEEF linear.hex stamped.hex
expect_text "a crop and a stamp under the base" stamped.hex "$(printf '%s\r\n' $(record 0 4 0800) \
    $(record 0x4000 0 0102EFBE) $(record 0 5 08004101) $(record 0 1 ""))"
# Two start addresses in one file: where the output carries one, the second
# fails at its line unless --overlap decides, which it says; a flat image
# holds none, so it converts as ever.
{ record 0 4 0800; record 0 0 0102; record 0 5 08000101; record 0 5 08000131; record 0 1 ""; } >starts.hex
check "two start addresses, a flat image" 0 "$cli" -q -x starts.hex starts.bin
check "two start addresses, -O ihex" 1 "$cli" -q -x -O ihex starts.hex starts-out.hex
expect_text "two start addresses: the second's line" "$work/err" "格式转化失败！
starts.hex:4: its start address 0x08000131 differs from line 3's, 0x08000101"
[ -e starts-out.hex ] && fail "two start addresses: a file was written"
for rule in "replace|08000131|start address: starts.hex:4's 0x08000131 replaces starts.hex:3's 0x08000101" \
    "ignore|08000101|start address: starts.hex:3's 0x08000101 kept, not starts.hex:4's 0x08000131"; do
    IFS='|' read -r overlap kept said <<<"$rule"
    check "two start addresses, --overlap $overlap" 0 "$cli" -q -x -O ihex --overlap "$overlap" starts.hex starts-out.hex
    expect_text "--overlap $overlap: the decision told" "$work/err" "$said"
    [ "$(grep -c '^:04000005' starts-out.hex)" = 1 ] && grep -q "^$(record 0 5 "$kept")"$'\r$' starts-out.hex ||
        fail "--overlap $overlap: not the start address $kept alone"
done
check "two start addresses, --info" 0 "$cli" --info starts.hex
grep -qF "starts.hex:4: its start address 0x08000131 differs from line 3's, 0x08000101" "$work/out" &&
    grep -qF "image size: 16-bit none (the start addresses differ), extended (-x) none (the start addresses differ)" "$work/out" ||
    { fail "--info: two start addresses in one file not told"; cat "$work/out"; }
# A crop defines the bytes of its stretch: the fill is written too.
{ record 0 0 0102; record 0 1 ""; } >crop.hex
"$cli" -q -O ihex --end 4 crop.hex crop-out.hex
grep -q '^:040000000102FFFF' crop-out.hex || fail "the crop's fill was not written"
# One file a region, and standard output.
"$cli" -q --split -O ihex regions.hex parts.hex
[ "$(ls parts@*.hex | wc -l)" -gt 1 ] || fail "--split -O ihex made no files a region"
"$cli" -q -x -O ihex regions.hex - >stdout.hex && "$cli" -q -x -O ihex regions.hex file.hex && cmp -s stdout.hex file.hex ||
    fail "standard output differs from the file"
# Data past 4 GiB cannot be written; nothing is.
{ record 0 4 FFFF; record 0xFFFF 0 0102; record 0 1 ""; } >far.hex
check "data past 4 GiB" 1 "$cli" -q -x -O ihex far.hex far-out.hex
grep -q "Intel HEX holds 32-bit addresses" "$work/err" || { fail "no reason given for data past 4 GiB"; cat "$work/err"; }
[ -e far-out.hex ] && fail "a file was left for data past 4 GiB"

# --- A write that fails part way, in the usual records and in others -------
"$make_input" linear 1048576 big.hex
for size in 16 32; do
    (ulimit -f 64; "$cli" -q -x -O ihex --record-bytes "$size" big.hex limited.hex) 2>"$work/err"
    status=$?
    [ "$status" = 1 ] || fail "$size-byte records past a file-size limit: exit $status, expected 1"
    grep -q "limited.hex: cannot write: File too large" "$work/err" || { fail "$size-byte records past a file-size limit: no reason"; cat "$work/err"; }
    [ -e limited.hex ] && fail "$size-byte records past a file-size limit: a file was left"
done

# --- Bad lines: exit 2, nothing written ------------------------------------
for line in "-O elf small.hex o.hex|-O: not an output format" "--record-bytes 0 -O ihex small.hex o.hex|--record-bytes:" \
    "--record-bytes 256 -O ihex small.hex o.hex|--record-bytes:" "-O ihex small.hex|-O ihex needs an OUTPUT" \
    "--record-bytes 8 small.hex o.bin|--record-bytes goes with -O ihex" "--info -O ihex small.hex|--info writes nothing"; do
    args=${line%%|*} reason=${line#*|}
    # shellcheck disable=SC2086
    check "tarvoss-cli $args" 2 "$cli" $args
    grep -qF -- "$reason" "$work/err" || { fail "tarvoss-cli $args: not \"$reason\""; cat "$work/err"; }
    [ -e o.hex ] || [ -e o.bin ] && fail "tarvoss-cli $args wrote a file"
done

finish "-O ihex"
