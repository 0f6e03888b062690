#!/usr/bin/env bash
# --stamp and --crc32: the preset table's check values, every kind of stamp
# where it lands (the image's end, a gap, past the end, with padding and
# alignment), what a CRC covers (fill included, later stamps left out), the
# failures (over data, over each other, outside the stretch, a range that
# holds a stamp) and the build time. The CRCs themselves are checked against
# a reference of their own by crc_reference_test.py.
# usage: stamp_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
mkdir "$work/x" && cd "$work/x" || exit 1
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
bytes_at() { od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }  # file offset count

# --- The presets' check values, as the catalogue gives them ------------------
check "--list-crc" 0 "$cli" --list-crc
for row in CRC-32:CBF43926 CRC-32C:E3069283 CRC-32/MPEG-2:0376E6E7 CRC-32/BZIP2:FC891918 CRC-32/JAMCRC:340BC6D9 \
    CRC-16/IBM-3740:29B1 CRC-16/XMODEM:31C3 CRC-16/KERMIT:2189 CRC-16/MODBUS:4B37 CRC-16/ARC:BB3D CRC-8:F4 \
    CRC-8/MAXIM-DOW:A1 CRC-32/MPEG-2-LE-WORDS:BF99399C; do
    name=${row%%:*} value=${row#*:}
    grep -qE "^$name +[0-9]+ .* 0x$value( |$)" "$work/out" || { fail "--list-crc: $name is not checked as 0x$value"; grep "^$name " "$work/out"; }
done

# --- Where stamps land ---------------------------------------------------------
printf '123456789' >nine.bin
# (what | stamp options | expected image from 0x08000000 | expected success line)
cases=(
    "a CRC after the data|--stamp 0x08000009=crc:CRC-32|3132333435363738392639f4cb|CRC-32 0xCBF43926 at 0x08000009"
    "big-endian|--stamp 0x08000009=crc:CRC-32,be|313233343536373839cbf43926|CRC-32 0xCBF43926 at 0x08000009"
    "--crc32|--crc32 0x08000009|3132333435363738392639f4cb|CRC-32 0xCBF43926 at 0x08000009"
    "a CRC-16 of a range|--stamp 0x08000010=crc:CRC-16/XMODEM@0x08000000-0x08000009|313233343536373839ffffffffffffffc331|CRC-16/XMODEM 0x31C3 at 0x08000010"
    "past the end, the gap filled and in the CRC|--stamp 0x0800000C=crc:CRC-8|313233343536373839ffffffc8|CRC-8 0xC8 at 0x0800000C"
    "a length to the stamp|--stamp 0x0800000C=len32le|313233343536373839ffffff0c000000|len32le 0x0000000C at 0x0800000C"
    "a length of a range, big-endian|--stamp 0x08000009=len32be@0x08000001-0x08000005|31323334353637383900000004|len32be 0x00000004 at 0x08000009"
    "numbers|--stamp 0x08000009=u8:0xAB --stamp 0x0800000A=u16be:0x1234 --stamp 0x0800000C=u32le:305419896|313233343536373839ab123478563412|u32le 0x12345678 at 0x0800000C"
    "a text, and one ended by a zero|--stamp 0x08000009=str:v1 --stamp 0x0800000B=str0:ok|31323334353637383976316f6b00|str0 \"ok\\x00\" at 0x0800000B"
    "in a gap before the data|--stamp 0x07FFFFFE=u16le:0xBEEF|efbe313233343536373839|u16le 0xBEEF at 0x07FFFFFE"
    "padded, then stamped at the end|--pad-to 0x08000010 --stamp 0x0800000C=crc:CRC-32/MPEG-2|313233343536373839ffffff9d9d40e6|CRC-32/MPEG-2 0xE6409D9D at 0x0800000C"
    "aligned, then stamped past it|--align 16 --stamp 0x08000010=u8:1|313233343536373839ffffffffffffff01|u8 0x01 at 0x08000010"
    "a CRC before the stamps after it|--stamp 0x0800000D=crc:CRC-32 --stamp 0x08000009=len32le|3132333435363738390900000026 39f4cb|CRC-32 0xCBF43926 at 0x0800000D"
    "a CRC over a stamp before it|--stamp 0x08000009=u8:0x30 --stamp 0x0800000A=crc:CRC-8@0x08000000-0x0800000A|3132333435363738393052|CRC-8 0x52 at 0x0800000A"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what options want line <<<"$row"
    want=${want// /}
    rm -f stamped.bin
    # shellcheck disable=SC2086
    check "$what" 0 "$cli" -x -o stamped.bin --bin 0x08000000=nine.bin $options
    [ "$(hex stamped.bin)" = "$want" ] || fail "$what: the image is $(hex stamped.bin), expected $want"
    grep -qxF -- "$line" "$work/out" || { fail "$what: no success line \"$line\""; cat "$work/out"; }
done

# Where stamps move the image's start or end, the success line says where it now lies.
for row in "--stamp 0x08000009=crc:CRC-32|the stamps moved the image: it now covers 0x08000000–0x0800000C" \
    "--stamp 0x07FFFFFE=u16le:0xBEEF|the stamps moved the image: it now covers 0x07FFFFFE–0x08000008" \
    "--stamp 0x08000004=u8:1 --stamp-overwrite|" "--pad-to 0x08000010 --stamp 0x0800000C=u32le:1|"; do
    options=${row%%|*} line=${row#*|}
    # shellcheck disable=SC2086
    check "moved: $options" 0 "$cli" -x -o moved.bin --bin 0x08000000=nine.bin $options
    if [ -n "$line" ]; then
        grep -qxF -- "$line" "$work/out" || { fail "$options: no line \"$line\""; cat "$work/out"; }
    else
        grep -q "moved the image" "$work/out" && { fail "$options: a stamp within the image said it moved it"; cat "$work/out"; }
    fi
done

# The CRC a stamp holds is the CRC of the image as written, with the stamp's own bytes left out.
check "a CRC over the whole written image" 0 "$cli" -q -x -o whole.bin --bin 0x08000000=nine.bin --pad-to 0x08000020 \
    --stamp 0x0800001C=crc:CRC-32
head -c 28 whole.bin >body.bin
want=$(python3 -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' body.bin 2>/dev/null) &&
    [ "$(bytes_at whole.bin 28 4)" = "${want:6:2}${want:4:2}${want:2:2}${want:0:2}" ] ||
    fail "--crc32 at the end of a padded image is not zlib's CRC-32 of the rest, fill included"

# In Intel HEX output the stamp is data, written with the rest.
check "a stamp in Intel HEX" 0 "$cli" -q -x -O ihex -o stamped.hex --bin 0x08000000=nine.bin --stamp 0x08000100=crc:CRC-32@0x08000000-0x08000009
"$cli" -q -x stamped.hex back.bin && [ "$(bytes_at back.bin 256 4)" = "2639f4cb" ] && [ "$(stat -c %s back.bin)" = 260 ] ||
    fail "the stamp is not in the Intel HEX output"
grep -q "^:040100002639F4CB" stamped.hex || fail "Intel HEX output: the stamp is not a record of its own"
# What a CRC or a length covers goes out whole, fill included: a device
# erased to another byte then holds what was summed.
{ record 0 4 0800; record 0 0 01020304; record 0x20 0 0506; record 0 1 ""; } >gaps.hex
check "a CRC over fill, as a binary" 0 "$cli" -q -x --fill 0 --crc32 0x08000030 gaps.hex gaps-want.bin
check "a CRC over fill, in Intel HEX" 0 "$cli" -q -x -O ihex --fill 0 --crc32 0x08000030 gaps.hex gaps-out.hex
"$cli" -q -x --fill 0xAA gaps-out.hex gaps-back.bin && cmp -s gaps-want.bin gaps-back.bin ||
    fail "Intel HEX output leaves out fill its CRC covers"
check "a length over fill, in Intel HEX" 0 "$cli" -q -x -O ihex --fill 0 --stamp 0x08000040=len32le@0x08000006-0x08000020 \
    gaps.hex length-out.hex
"$cli" -q -x --fill 0xAA --start 0x08000004 --end 0x08000024 length-out.hex length-back.bin &&
    [ "$(hex length-back.bin)" = "aaaa$(printf '0%.0s' $(seq 52))0506aaaa" ] ||
    fail "Intel HEX output: the length's range is not written whole: $(hex length-back.bin)"

# --- --info: each image's CRC-32 and SHA-256, stamps included, as written ---------
for options in "" "--crc32 0x08000009" "--stamp 0x08000100=str:v2 --stamp 0x08000010=len32le" "--start 0x07FFFFF0"; do
    rm -f written.bin
    # shellcheck disable=SC2086
    "$cli" -q -x -o written.bin --bin 0x08000000=nine.bin $options || { fail "converting with $options"; continue; }
    # shellcheck disable=SC2086
    check "--info -x $options" 0 "$cli" --info -x --bin 0x08000000=nine.bin $options
    sha=$(sha256sum <written.bin | cut -c1-64)
    grep -qE "^extended image \(-x\): CRC-32 0x[0-9A-F]{8}, SHA-256 $sha\$" "$work/out" ||
        { fail "--info -x $options: not the SHA-256 of the image written, $sha"; cat "$work/out"; }
done
check "--info, the stamp's value" 0 "$cli" --info -x --bin 0x08000000=nine.bin --crc32 0x08000009
grep -qxF "  CRC-32 0xCBF43926 at 0x08000009" "$work/out" || { fail "--info does not list the stamp"; cat "$work/out"; }
check "--info, an image too large to go through" 0 "$cli" --info -x --max-size 4 --bin 0x08000000=nine.bin
grep -qF "extended (-x) none (larger than --max-size allows)" "$work/out" && ! grep -q "extended image (-x):" "$work/out" ||
    { fail "--info described an image beyond --max-size"; cat "$work/out"; }
check "--info, a stamp that cannot be" 0 "$cli" --info -x --bin 0x08000000=nine.bin --stamp 0x08000001=u8:1
grep -qF "stamps: --stamp 0x08000001=u8:1: it would overwrite data at 0x08000001, set by nine.bin" "$work/out" ||
    { fail "--info does not say why a stamp cannot be"; cat "$work/out"; }

# --- Failures: nothing written -------------------------------------------------
{ echo ":020000040800F2"; echo ":0400000001020304F2"; echo ":00000001FF"; } >app.hex
echo old >kept.bin
# (what | options | exit | message)
bad=(
    "over data|--stamp 0x08000002=u8:1|1|--stamp 0x08000002=u8:1: it would overwrite data at 0x08000002, set by app.hex:2 (--stamp-overwrite allows it)"
    "two over each other|--stamp 0x08000010=u32le:1 --stamp 0x08000012=u8:1|1|--stamp 0x08000012=u8:1: it lies over --stamp 0x08000010=u32le:1 at 0x08000012"
    "past --end|--end 0x08000010 --stamp 0x08000010=u8:1|1|--stamp 0x08000010=u8:1: it lies outside the stretch --start and --end give, at 0x08000010"
    "below --start|--start 0x08000000 --stamp 0x07FFFFFF=u8:1|1|it lies outside the stretch"
    "a range holding itself|--stamp 0x08000002=crc:CRC-8@0x08000000-0x08000004 --stamp-overwrite|1|its range holds its own bytes or a later stamp's, at 0x08000002"
    "a range holding a later stamp|--stamp 0x08000020=crc:CRC-8@0x08000000-0x08000020 --stamp 0x08000018=u8:1|1|at 0x08000018"
    "an unknown CRC|--stamp 0x08000010=crc:CRC-99|2|--stamp: no CRC named CRC-99 (--list-crc lists them)"
    "a CRC without its width|--stamp 0x08000010=crc:poly=0x1021|2|a CRC by its parameters needs poly= and width="
    "a bad CRC parameter|--stamp 0x08000010=crc:poly=0x1021,width=33|2|not a CRC parameter"
    "a number too large|--stamp 0x08000010=u16le:0x10000|2|u16le: not a number that fits in 2 bytes"
    "no address|--stamp crc:CRC-32|2|--stamp: not ADDR=KIND"
    "an unknown kind|--stamp 0x08000010=u64le:1|2|not a stamp"
    "a range on a number|--stamp 0x08000010=u8:1@0-4|2|only a CRC or a length covers a range"
    "past 4 GiB|--stamp 0xFFFFFFFE=u32le:1|2|it would end past 4 GiB"
    "--crc32 without an address|--crc32 zz|2|--crc32: not an address"
    "with --split|--split --stamp 0x08000010=u8:1|2|--stamp goes into one image: not with --split"
    "a range below the image|--stamp 0x08000010=crc:CRC-32@0x07000000-0x07001000|1|its range 0x07000000–0x07000FFF reaches outside the image, 0x08000000–0x08000013"
    "a range past the padded end|--pad-to 0x08000100 --stamp 0x08000010=len32le@0x08000020-0x08000200|1|its range 0x08000020–0x080001FF reaches outside the image, 0x08000000–0x080000FF"
)
for row in "${bad[@]}"; do
    IFS='|' read -r what options code message <<<"$row"
    # shellcheck disable=SC2086
    check "$what" "$code" "$cli" -x $options app.hex kept.bin
    grep -qF -- "$message" "$work/err" || { fail "$what: not \"$message\""; cat "$work/err"; }
    [ "$(cat kept.bin)" = old ] || fail "$what: the earlier image was replaced"
done
check "the 16-bit image's stamps lie below 0x10000" 2 "$cli" --stamp 0x10000=u8:1 app.hex kept.bin
check "a stamp in the 16-bit image" 0 "$cli" -q --stamp 0x6=u16le:0xBEEF app.hex sixteen.bin
[ "$(hex sixteen.bin)" = "01020304ffffefbe" ] || fail "a stamp in the 16-bit image: got $(hex sixteen.bin)"
check "--stamp-overwrite" 0 "$cli" -q -x --stamp-overwrite --stamp 0x08000002=u8:0xEE app.hex over.bin
[ "$(hex over.bin)" = "0102ee04" ] || fail "--stamp-overwrite: got $(hex over.bin)"

# An image too large because of padding or a far stamp says which, and
# offers only advice that can help; the stamp's region is named as its.
for row in "--pad-to 0x10000000|--pad-to 0x10000000 makes it that large: pad to a lower address, or raise --max-size" \
    "--align 256M|--align 268,435,456 makes it that large: align to a smaller size, or raise --max-size" \
    "--stamp 0x10000000=u32le:1|--stamp 0x10000000=u32le:1 makes it that large: place it nearer the data, or raise --max-size" \
    "--stamp 0x04000000=crc:CRC-32|--stamp 0x04000000=crc:CRC-32 makes it that large: place it nearer the data, or raise --max-size"; do
    options=${row%%|*} line=${row#*|}
    # shellcheck disable=SC2086
    check "too large: $options" 1 "$cli" -x $options app.hex kept.bin
    [ "$(tail -n 1 "$work/err")" = "$line" ] || { fail "too large: $options: not \"$line\""; cat "$work/err"; }
    grep -q -- "--split\|--exclude" "$work/err" && fail "too large: $options: advice that cannot help"
done
check "too large: a far stamp's region" 1 "$cli" -x --stamp 0x10000000=u32le:1 app.hex kept.bin
grep -qF "  [0x10000000, 0x10000004)  4 bytes, from --stamp 0x10000000=u32le:1" "$work/err" || { fail "the stamp's region is not named"; cat "$work/err"; }

# --- The build time: SOURCE_DATE_EPOCH, never the clock --------------------------
check "time32le without SOURCE_DATE_EPOCH" 2 env -u SOURCE_DATE_EPOCH "$cli" -x --stamp 0x08000010=time32le app.hex kept.bin
grep -qF "time32le needs SOURCE_DATE_EPOCH" "$work/err" || { fail "time32le without SOURCE_DATE_EPOCH: not said"; cat "$work/err"; }
check "time32le" 0 env SOURCE_DATE_EPOCH=1700000000 "$cli" -q -x --stamp 0x08000004=time32le --stamp 0x08000008=time32be app.hex time.bin
[ "$(hex time.bin)" = "0102030400f153656553f100" ] || fail "time32le/be: got $(hex time.bin)"
for epoch in soon 0x10 "" -5 4294967296; do
    check "SOURCE_DATE_EPOCH=$epoch is not a time" 2 env SOURCE_DATE_EPOCH="$epoch" "$cli" -x --stamp 0x08000010=time32le app.hex kept.bin
    grep -qF "SOURCE_DATE_EPOCH is not a decimal Unix time" "$work/err" || { fail "SOURCE_DATE_EPOCH=$epoch: not said"; cat "$work/err"; }
done
check "--stamp-overwrite without a stamp" 2 "$cli" -x --stamp-overwrite app.hex kept.bin
grep -qF -- "--stamp-overwrite goes with --stamp" "$work/err" || { fail "--stamp-overwrite alone: not said"; cat "$work/err"; }

finish "stamps"
