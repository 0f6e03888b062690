#!/usr/bin/env bash
# tarvoss-cli.exe under Wine beyond 64 KiB: -x, --split and --info on a
# generated file with two regions, and the size limit; HEX output and a
# CRC stamp, which this build makes without vectors.
# usage: cli_extended_test.sh WINE TARVOSS_CLI_EXE WORK_FOLDER
set -uo pipefail
wine=$1 cli=$2 work=$3
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

run() {  # expected exit code, arguments...: output in out and err, without CR
    local want=$1; shift
    "$wine" "$cli" "$@" >out.raw 2>err.raw
    local got=$?
    tr -d '\r' <out.raw >out; tr -d '\r' <err.raw >err
    [ "$got" = "$want" ] || { fail "$*: exit $got, expected $want"; cat out err; }
}

# 4 bytes at 0x08000000 and 2 at 0x08020000, 128 KiB apart: two regions.
printf ':020000040800F2\r\n:0400000001020304F2\r\n:020000040802F0\r\n:02000000AABB99\r\n:00000001FF\r\n' >app.hex
expected_whole() { printf '\x01\x02\x03\x04'; head -c $((0x20000 - 4)) /dev/zero | tr '\0' '\377'; printf '\xaa\xbb'; }

run 0 -q -x app.hex whole.bin
cmp -s whole.bin <(expected_whole) || fail "-x: not the image from 0x08000000"
run 0 -q -x --start 0x08000002 --end 0x08000008 --fill 0 app.hex crop.bin
cmp -s crop.bin <(printf '\x03\x04\x00\x00\x00\x00') || fail "--start/--end/--fill"

run 0 --split app.hex fw.bin
[ "$(cat out)" = "$(printf '格式转化成功！\nfw@08000000.bin\nfw@08020000.bin')" ] || { fail "--split names"; cat out; }
cmp -s fw@08000000.bin <(printf '\x01\x02\x03\x04') || fail "--split: first region"
cmp -s fw@08020000.bin <(printf '\xaa\xbb') || fail "--split: second region"
run 0 -q --split app.hex fw.bin
[ "$(ls fw@08000000.bin*.BAK 2>/dev/null | wc -l)" = 1 ] || fail "--split again: no backup"

ls >before.txt
run 0 --info app.hex
grep -q '^  \[0x08000000, 0x08000004)  4 bytes of data in 4$' out || { fail "--info: first region"; cat out; }
grep -q '^  \[0x08020000, 0x08020002)  2 bytes of data in 2$' out || fail "--info: second region"
grep -q '^image size: 16-bit none' out || fail "--info: the 16-bit image"
run 0 --info --json app.hex
grep -q '"extended": 131074' out || { fail "--info --json: extended size"; cat out; }
[ "$(ls)" = "$(cat before.txt)" ] || fail "--info wrote a file"

run 1 -x --max-size 64K app.hex big.bin
grep -q 'more than --max-size allows, 65,536 bytes' err || { fail "--max-size: reason"; cat err; }
[ -e big.bin ] && fail "--max-size: an image was written"
run 2 --fill 256 app.hex

# HEX output: the records as written, and a whole image in records of 16 and 7 bytes read back the same.
run 0 -q -x -O ihex app.hex out.hex
cmp -s out.hex app.hex || { fail "-O ihex: not the records read"; cat out.hex; }
for size in 16 7; do
    run 0 -q -x -O ihex --record-bytes "$size" --bin 0x08000000=whole.bin -o whole-$size.hex
    run 0 -q -x whole-$size.hex back-$size.bin
    cmp -s back-$size.bin whole.bin || fail "-O ihex --record-bytes $size: another image read back"
done
# A CRC-32 stamp after the image: zlib's CRC of the bytes before it.
run 0 -q -x --crc32 0x08020004 app.hex stamped.bin
if command -v python3 >/dev/null; then
    want=$(python3 -c "import sys, zlib; print(zlib.crc32(open(sys.argv[1], 'rb').read()[:-4]).to_bytes(4, 'little').hex())" stamped.bin)
    got=$(tail -c 4 stamped.bin | od -An -tx1 | tr -d ' \n')
    [ "$got" = "$want" ] || fail "--crc32: $got, not zlib's $want"
fi

# S-records and TI-TXT, on the path without vectors, in and out.
printf 'S0050000414277\r\nS107001001020304DE\r\nS9030000FC\r\n' >app.srec
printf '@0010\r\n01 02 03 04\r\nq\r\n' >app.txt
for input in app.srec app.txt; do
    run 0 -q -x "$input" "$input.bin"
    cmp -s "$input.bin" <(printf '\x01\x02\x03\x04') || fail "$input: not its bytes"
done
run 0 -q -x -O srec app.hex round.srec
run 0 -q -x round.srec round.bin
cmp -s round.bin whole.bin || fail "-O srec: another image read back"

# Standard input redirected from a file, whose size Wine cannot tell: read as a pipe is.
"$wine" "$cli" -q -x - stdin.bin <app.hex >out.raw 2>err.raw || { fail "standard input from a file: exit $?"; cat err.raw; }
cmp -s stdin.bin <(expected_whole) || fail "standard input from a file: not the image"
# A record that cannot be read fails here too.
printf ':020000040800F2\r\n:0400000001020304F3\r\n:00000001FF\r\n' >slip.hex
run 1 -x slip.hex slip.bin
grep -qx 'slip.hex:2: not a valid record: checksum F3, the record.s bytes give F2' err || { fail "a record that cannot be read"; cat err; }
[ -e slip.bin ] && fail "a record that cannot be read: an image was written"
# The console's way to ask for help.
run 0 '/?'
grep -q '^usage: tarvoss-cli' out || fail "/?: no help"
[ "$failures" -eq 0 ] && echo "win32 cli extended: all checks passed"
exit "$failures"
