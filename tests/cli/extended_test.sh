#!/usr/bin/env bash
# tarvoss-cli beyond 64 KiB: -x byte for byte against objcopy on the real
# files and on generated ones, --start/--end against slices of that image,
# --split and --info on files with several regions, the size limit, and
# the option errors.
# usage: extended_test.sh TARVOSS_CLI [CORPUS_FOLDER]
set -uo pipefail
cli=$(realpath "$1")
corpus=${2:-}
source "$(dirname "$0")/checks.sh"
# Apart from the checks' own out and err, so listings see only what tarvoss-cli made.
mkdir "$work/x" && cd "$work/x" || exit 1

have_objcopy=0
command -v objcopy >/dev/null && have_objcopy=1
objcopy_image() {  # input output: objcopy's image, 0xFF in the gaps
    objcopy -I ihex -O binary --gap-fill 0xff "$1" "$2" 2>/dev/null
}

# Intel HEX from "ADDRESS HEXBYTES" lines on standard input, ADDRESS the
# full 32-bit address, under type 04 records (or type 02 with "segment"),
# 16 bytes a record at most; records never cross a 64 KiB segment.
hex_of() {  # [segment]
    awk -v mode="${1:-linear}" '
        function number(text,    value, k) {  # 0x hexadecimal or decimal; mawk has no strtonum
            if (substr(text, 1, 2) != "0x") return text + 0
            value = 0
            for (k = 3; k <= length(text); k++) value = value * 16 + index("0123456789abcdef", tolower(substr(text, k, 1))) - 1
            return value
        }
        function record(address, type, bytes,    line, sum, k, n) {
            n = length(bytes) / 2
            line = sprintf(":%02X%04X%02X%s", n, address, type, bytes)
            sum = n + int(address / 256) + address % 256 + type
            for (k = 1; k <= n; k++) sum += number("0x" substr(bytes, 2 * k - 1, 2))
            printf "%s%02X\n", line, (256 - sum % 256) % 256
        }
        function base_record(high) {
            if (mode == "segment") record(0, 2, sprintf("%04X", high * 4096))
            else record(0, 4, sprintf("%04X", high))
        }
        BEGIN { high = -1 }
        {
            address = number($1); bytes = $2
            while (length(bytes) > 0) {
                if (int(address / 65536) != high) { high = int(address / 65536); base_record(high) }
                room = 65536 - address % 65536; take = length(bytes) / 2
                if (take > 16) take = 16
                if (take > room) take = room
                record(address % 65536, 0, substr(bytes, 1, 2 * take))
                bytes = substr(bytes, 2 * take + 1); address += take
            }
        }
        END { print ":00000001FF" }'
}
random_bytes() { od -An -tx1 -N "$1" /dev/urandom | tr -d ' \n'; }

# --- -x against objcopy: real files -------------------------------------
compared=0
if [ "$have_objcopy" = 1 ] && [ -n "$corpus" ] && [ -d "$corpus" ]; then
    for file in "$corpus"/*; do
        case $file in */MANIFEST.tsv) continue ;; esac
        objcopy_image "$file" theirs.bin || continue
        [ "$(stat -c %s theirs.bin)" -le $((64 * 1024 * 1024)) ] || continue
        "$cli" -q -x "$file" ours.bin 2>/dev/null || continue
        cmp -s ours.bin theirs.bin || fail "-x differs from objcopy on ${file##*/}"
        compared=$((compared + 1))
    done
    [ "$compared" -ge 20 ] || fail "only $compared corpus files compared with objcopy"
    echo "$compared corpus files agree with objcopy byte for byte"
    rm -f ours.bin theirs.bin
fi

# --- -x against objcopy: generated files ----------------------------------
# One type a file: objcopy adds a type 02 base to a type 04 one.
{ echo "0x08000000 $(random_bytes 300)"; echo "0x0800FFF8 $(random_bytes 40)"
  echo "0x08020000 $(random_bytes 17)"; echo "0x08040000 $(random_bytes 16)"; } | hex_of >stm32.hex
{ echo "0x0001FC00 $(random_bytes 200)"; echo "0x00030000 $(random_bytes 5)"; } | hex_of segment >avr.hex
# Out of order, with a gap, and an identical duplicate.
{ echo "0x00010040 $(random_bytes 33)"; echo "0x00000000 $(random_bytes 20)"
  echo "0x00010000 0102030405"; echo "0x00010000 0102030405"; } | hex_of >unordered.hex
if [ "$have_objcopy" = 1 ]; then
    for file in stm32.hex avr.hex unordered.hex; do
        objcopy_image "$file" theirs.bin || { fail "objcopy cannot read $file"; continue; }
        check "-x on $file" 0 "$cli" -q -x "$file" ours.bin
        cmp -s ours.bin theirs.bin || fail "-x differs from objcopy on $file"
    done
fi

# --- --start and --end: slices of the whole image --------------------------
"$cli" -q -x stm32.hex whole.bin || fail "stm32.hex whole"
size=$(stat -c %s whole.bin)
slice() {  # offset count: bytes of whole.bin, 0xFF beyond its end
    { tail -c +$(($1 + 1)) whole.bin | head -c "$2"; printf '\xff%.0s' $(seq "$2"); } | head -c "$2"
}
crop_cases=(
    # start | end | offset into whole.bin | bytes
    "0x08000000|0x08010000|0|65536"
    "0x08000010|0x08000020|16|16"
    "134217728|134217738|0|10"
    "0x0800FFF0||65520|$((size - 65520))"
    "|0x08000100|0|256"
    "0x08040000|0x08040200|$((0x40000))|512"
)
for row in "${crop_cases[@]}"; do
    IFS='|' read -r start end offset count <<<"$row"
    arguments=(-q -x)
    [ -n "$start" ] && arguments+=(--start "$start")
    [ -n "$end" ] && arguments+=(--end "$end")
    check "crop $start..$end" 0 "$cli" "${arguments[@]}" stm32.hex crop.bin
    cmp -s crop.bin <(slice "$offset" "$count") || fail "crop $start..$end: not the slice"
done
check "crop counts what it leaves out" 0 "$cli" -x --start 0x08000000 --end 0x08010000 stm32.hex crop.bin
expect_text "left out" "$work/err" "$((40 - 8 + 17 + 16)) data bytes outside [0x08000000, 0x08010000) were left out"
# The 16-bit image's offsets, and a fixed size beyond the data.
printf ':0400100001020304E2\n:00000001FF\n' >small.hex
check "16-bit crop and pad" 0 "$cli" -q --start 0x12 --end 0x18 --fill 0 small.hex crop.bin
cmp -s crop.bin <(printf '\x03\x04\x00\x00\x00\x00') || fail "16-bit crop and pad"
check "fill in the gaps" 0 "$cli" -q --fill 0x5A small.hex filled.bin
cmp -s filled.bin <(printf 'Z%.0s' $(seq 16); printf '\x01\x02\x03\x04') || fail "--fill"

# --- The size limit --------------------------------------------------------
printf ':0200000000AA54\n:02000004FFFFFC\n:02FFF00000BB54\n:00000001FF\n' >far.hex
echo old >far.bin
before=$(listing .)
check "far apart: too large" 1 "$cli" -x far.hex
expect_text "far apart: the regions" "$work/err" "格式转化失败！
far.hex: the image would be 4,294,967,282 bytes (4.0 GiB), more than --max-size allows, 67,108,864 bytes (64.0 MiB); the data lie in 2 regions:
  [0x00000000, 0x00000002)  2 bytes, from far.hex:1
  [0xFFFFFFF0, 0xFFFFFFF2)  2 bytes, from far.hex:3
write one image a region with --split, leave a region out with --exclude, or choose a stretch with --start and --end"
[ "$(listing .)" = "$before" ] || fail "the size limit left the folder changed"
check "a split file over the limit" 1 "$cli" --split --max-size 1 far.hex
[ "$(listing .)" = "$before" ] || fail "a split over the limit left the folder changed"
check "the limit counts the 16-bit image" 1 "$cli" --max-size 1K --end 0x401 small.hex limit.bin
check "the limit is inclusive" 0 "$cli" -q --max-size 1K --end 0x400 small.hex limit.bin

# --- --split ----------------------------------------------------------------
check "split far apart" 0 "$cli" --split far.hex
expect_text "split names" "$work/out" "格式转化成功！
far@00000000.bin
far@FFFFFFF0.bin"
cmp -s far@00000000.bin <(printf '\x00\xaa') && cmp -s far@FFFFFFF0.bin <(printf '\x00\xbb') || fail "split far apart: contents"
[ "$(cat far.bin)" = old ] || fail "split touched OUTPUT itself"
check "split again keeps the earlier images" 0 "$cli" -q --split far.hex
[ "$(compgen -G 'far@*.BAK' | wc -l)" = 2 ] || fail "split again: one backup a file expected"
rm -f far@*
# Regions are 64 KiB or more apart: 0xFFFF addresses between keep them one.
{ echo "0x00000000 01"; echo "0x00010000 02"; echo "0x00020001 03"; } | hex_of >gaps.hex
check "split at 64 KiB gaps" 0 "$cli" --split gaps.hex gaps.img
expect_text "split at 64 KiB gaps" "$work/out" "格式转化成功！
gaps@00000000.img
gaps@00020001.img"
[ "$(stat -c %s gaps@00000000.img)" = 65537 ] || fail "split: the first region is not one image"
# A failure before placing leaves nothing; one while placing would name those placed.
mkdir -p split-fail && cp far.hex split-fail/ && mkdir split-fail/out@FFFFFFF0.bin
before=$(listing split-fail)
check "split: one name is a folder" 1 "$cli" --split split-fail/far.hex split-fail/out.bin
expect_text "split: the folder named" "$work/err" "格式转化失败！
split-fail/out@FFFFFFF0.bin: cannot create: Is a directory"
[ "$(listing split-fail)" = "$before" ] || { fail "a failed split left files"; listing split-fail; }
check "split quiet" 0 "$cli" -q --split far.hex
expect_text "split quiet" "$work/out" ""
# Valid records but no data: -x writes an empty image, --split none.
printf ':020000040800F2\n:00000001FF\n' >nodata.hex
check "no data, -x" 0 "$cli" -q -x nodata.hex nodata.bin
[ -f nodata.bin ] && [ ! -s nodata.bin ] || fail "no data, -x: not an empty image"
rm -f nodata.bin
check "no data, --split" 0 "$cli" --split nodata.hex
expect_text "no data, --split says so" "$work/err" "no data to write, so no image was written"
compgen -G "nodata*.bin" >/dev/null && fail "no data, --split wrote a file"
printf 'S00F000068656C6C6F202020202000003C\n' >srec.hex
for mode in -x --split --info; do
    check "no valid record, $mode" 1 "$cli" $mode -I ihex srec.hex
    grep -q "srec.hex: not an Intel HEX file: no valid record in 1 line" "$work/err" || fail "no valid record, $mode: reason"
done

# --- --split and --info on real files with several regions -----------------
if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    for name in pic18-pinguino-bootloader-18f2550.hex pic32-pinguino-hidboot-mx220.hex; do
        file=$corpus/$name
        [ -f "$file" ] || { fail "$name is missing from the corpus"; continue; }
        rm -rf regions && mkdir regions
        check "split $name" 0 "$cli" --split "$file" regions/image.bin
        check "info $name" 0 "$cli" --info --json "$file"
        cp "$work/out" info.json
        starts=$(grep -A1 '"start"' info.json | sed -n 's/.*"start": \([0-9]*\),/\1/p')
        [ "$(echo "$starts" | wc -w)" -ge 2 ] || fail "info $name: fewer than two regions"
        [ "$(ls regions | wc -l)" = "$(echo "$starts" | wc -w)" ] || fail "split $name: one file a region expected"
        "$cli" -q -x "$file" whole.bin || { fail "-x $name"; continue; }
        low=$(echo "$starts" | head -n 1)
        for start in $starts; do
            part=regions/$(printf 'image@%08X.bin' "$start")
            [ -f "$part" ] || { fail "split $name: no $part"; continue; }
            cmp -s "$part" <(tail -c +$((start - low + 1)) whole.bin | head -c "$(stat -c %s "$part")") ||
                fail "split $name: $part is not that stretch of the whole image"
        done
        if command -v python3 >/dev/null; then
            python3 -c 'import json, sys; json.load(open(sys.argv[1]))' info.json || fail "info $name: not JSON"
        fi
    done
fi

# --- --info --json numbers of every length, and where one more digit starts
# Regions ending where the next length begins (regions closer than 64 KiB are one).
if command -v python3 >/dev/null; then
    python3 - digits.hex <<'PYTHON'
import sys
def record(address, kind, data):
    body = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + bytes(data)
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper() + "\n"
lines = []
def put(address, count):
    lines.append(record(0, 4, [address >> 24, address >> 16 & 0xFF]))
    for at in range(address, address + count, 10):
        lines.append(record(at & 0xFFFF, 0, [0x5A] * min(10, address + count - at)))
for address in [0, 9, 99, 999, 9999] + [10 ** n - 1 for n in range(5, 10)] + [0xFFFFFFFE]:
    put(address, 1)
put(0x20000000, 10)
put(0x30000000, 100)
open(sys.argv[1], "w").write("".join(lines) + ":00000001FF\n")
PYTHON
    check "info JSON, numbers of every length" 0 "$cli" --info --json digits.hex
    python3 - "$work/out" <<'PYTHON' || fail "info JSON, numbers of every length: regions"
import json, sys
regions = json.load(open(sys.argv[1]))["regions"]
expected = [(0, 10000, 5)] + [(10 ** n - 1, 10 ** n, 1) for n in range(5, 10)]
expected += [(0x20000000, 0x2000000A, 10), (0x30000000, 0x30000064, 100), (0xFFFFFFFE, 0xFFFFFFFF, 1)]
assert regions == [{"start": a, "end": b, "bytes": n} for a, b, n in sorted(expected)], regions
PYTHON
fi

# --- --info --json regions whatever the records' order ---------------------
# Ascending records are listed as they come; any other order, a record
# written twice, or a binary after them must give the same regions.
if command -v python3 >/dev/null; then
    python3 - order <<'PYTHON'
import random, sys
def record(address, kind, data):
    body = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + bytes(data)
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper() + "\n"
pieces = []  # (address, bytes): runs meeting, and gaps of 64 KiB less one, 64 KiB and more
for start, size in [(0x1000, 40), (0x1028, 24), (0x11040 - 1, 8), (0x31047 + 0x10000, 16), (0x08000000, 300), (0x08010000 + 300, 1)]:
    for at in range(start, start + size, 16):
        pieces.append((at, [(at * 7 + k) & 0xFF for k in range(min(16, start + size - at))]))
def write(name, order):
    lines = []
    for at, data in order:
        lines.append(record(0, 4, [at >> 24, at >> 16 & 0xFF]))
        lines.append(record(at & 0xFFFF, 0, data))
    open(sys.argv[1] + name, "w").write("".join(lines) + ":00000001FF\n")
write("-ascending.hex", pieces)
write("-descending.hex", pieces[::-1])
shuffled = pieces[:]
random.Random(19).shuffle(shuffled)
write("-shuffled.hex", shuffled)
write("-twice.hex", pieces + pieces[2:3])
write("-head.hex", pieces[:-1])
open(sys.argv[1] + "-last.bin", "wb").write(bytes(pieces[-1][1]))
PYTHON
    for order in ascending descending shuffled twice; do
        check "info JSON regions, $order records" 0 "$cli" --info --json "order-$order.hex"
        python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["regions"]))' "$work/out" >"regions-$order.json"
    done
    check "info JSON regions, a binary after the records" 0 "$cli" --info --json -x order-head.hex --bin 0x0801012C=order-last.bin
    python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))["regions"]))' "$work/out" >regions-binary.json
    for order in descending shuffled twice binary; do
        cmp -s regions-ascending.json "regions-$order.json" || fail "info JSON regions: $order records give other regions than ascending ones"
    done
    python3 - regions-ascending.json <<'PYTHON' || fail "info JSON regions: not the regions expected"
import json, sys
expected = [(0x1000, 0x11047, 72), (0x41047, 0x41057, 16), (0x08000000, 0x0800012C, 300), (0x0801012C, 0x0801012D, 1)]
assert json.load(open(sys.argv[1])) == [{"start": a, "end": b, "bytes": n} for a, b, n in expected], open(sys.argv[1]).read()
PYTHON
fi

# --- --info on a small file, both forms -------------------------------------
printf ':020000040800F2\n:0400000001020304F2\n:040000000102030500\n; comment\n:04000000010203FFF7\n:0400000508000131BD\n:0400000300007E007B\n:020000021234B6\n:040010000102030ADC\n:00000001FF\n' >info.hex
check "info" 0 "$cli" --info info.hex
expect_text "info text" "$work/out" "records by type:
  00 data                                3
  01 end of file                         1
  02 extended segment address            1
  03 start segment address               1
  04 extended linear address             1
  05 start linear address                1
regions:
  [0x00012350, 0x00012354)  4 bytes of data in 4
  [0x08000000, 0x08000004)  4 bytes of data in 4
start addresses:
  line 6: 05 EIP 0x08000131
  line 7: 03 CS:IP 0x0000:0x7E00
  info.hex:7: its start address 0x00007E00 differs from line 6's, 0x08000131
invalid lines: 2 (lines 3, 4)
records that cannot be read: 1 (a conversion fails on the first; --skip-invalid passes over them)
  line 3: not a valid record: checksum 00, the record's bytes give F1
conflict: line 5, at 0x08000003
image size: 16-bit none (line 5: conflicting data at 0x0003), extended (-x) none (the data conflict)"
check "info from standard input, as JSON" 0 bash -c '"$1" --info --json - <"$2"' - "$cli" info.hex
expect_text "info JSON" "$work/out" '{
  "inputs": [
    "-"
  ],
  "records_by_type": {
    "00": 3,
    "01": 1,
    "02": 1,
    "03": 1,
    "04": 1,
    "05": 1
  },
  "regions": [
    {
      "start": 74576,
      "end": 74580,
      "bytes": 4
    },
    {
      "start": 134217728,
      "end": 134217732,
      "bytes": 4
    }
  ],
  "start_addresses": [
    {
      "input": "-",
      "line": 6,
      "type": 5,
      "value": 134218033
    },
    {
      "input": "-",
      "line": 7,
      "type": 3,
      "value": 32256
    }
  ],
  "start_conflict": "standard input:7: its start address 0x00007E00 differs from line 6'\''s, 0x08000131",
  "invalid_lines": {
    "count": 2,
    "first": [
      3,
      4
    ],
    "first_at": [
      {
        "input": "-",
        "line": 3
      },
      {
        "input": "-",
        "line": 4
      }
    ]
  },
  "bad_records": {
    "count": 1,
    "first": [
      {
        "input": "-",
        "line": 3,
        "reason": "not a valid record: checksum 00, the record'\''s bytes give F1"
      }
    ]
  },
  "conflict": {
    "input": "-",
    "line": 5,
    "address": 134217731,
    "earlier": null
  },
  "image_size": {
    "bit16": null,
    "extended": null
  },
  "image_failure": {
    "bit16": "line 5: conflicting data at 0x0003",
    "extended": null
  },
  "digests": {
    "bit16": null,
    "extended": null
  },
  "stamps": [],
  "stamp_failure": null
}'
ls >before.txt
check "info writes nothing" 0 "$cli" --info far.hex
[ "$(ls)" = "$(cat before.txt)" ] || fail "info wrote a file"

# --- --info tells what each mode's conversion would do ----------------------
# The size and CRC-32 of the image written, or why there is none: never
# those of an image the conversion refuses.
{ record 0 4 0800; record 0x4000 0 00112233445566778899AABBCCDDEEFF; record 0 1 ""; } >mode.hex
for options in "" "--start 0x08004000 --end 0x08020000" "--start 0x4000 --end 0x4010" "--max-size 8" \
    "--end 0x4004 --stamp 0x4002=u8:1" "--stamp 0x08004010=crc:CRC-32" "--stamp 0x08004010=len32le@0x07000000-0x07000004"; do
    for mode in 16-bit -x; do
        flag=(); [ "$mode" = -x ] && flag=(-x)
        rm -f mode.bin
        # shellcheck disable=SC2086
        "$cli" -q "${flag[@]}" $options mode.hex mode.bin 2>/dev/null
        converted=$?
        # shellcheck disable=SC2086
        "$cli" --info "${flag[@]}" $options mode.hex >mode.info 2>&1
        informed=$?
        # A line the conversion refuses as a usage error, --info refuses too.
        [ "$converted" = 2 ] && { [ "$informed" = 2 ] || fail "--info $mode $options: exit $informed, not 2"; continue; }
        [ "$informed" = 0 ] || { fail "--info $mode $options: failed"; cat mode.info; continue; }
        said=$(grep '^image size: ' mode.info)
        if [ "$mode" = -x ]; then said=${said#*, extended (-x) } name="extended image (-x)"
        else said=${said#image size: 16-bit } name="16-bit image"; fi
        digest=$(grep "^$name: CRC-32" mode.info)
        if [ "$converted" = 0 ]; then
            want=$(python3 -c 'import sys, zlib; print("0x%08X" % zlib.crc32(open(sys.argv[1], "rb").read()))' mode.bin)
            [[ "$said" == "$(grouped "$(stat -c %s mode.bin)") bytes"* ]] && [[ "$digest" == *"CRC-32 $want,"* ]] ||
                { fail "--info $mode $options: not the image written ($(stat -c %s mode.bin) bytes, $want)"; cat mode.info; }
        else
            [[ "$said" == "none ("* ]] && [ -z "$digest" ] ||
                { fail "--info $mode $options: describes an image the conversion refuses"; cat mode.info; }
        fi
    done
done

# --- Option errors: exit 2, one line of reason, nothing written -------------
option_cases=(
    # reason | arguments
    "--start: not an address from 0 to 0xFFFFFFFF (0x for hexadecimal): 0xZZ|--start 0xZZ far.hex"
    "--start: not an address from 0 to 0xFFFFFFFF (0x for hexadecimal): -1|--start -1 far.hex"
    "--end: not an address from 0 to 0x100000000 (0x for hexadecimal): 0x100000001|--end 0x100000001 far.hex"
    "--end: not an address from 0 to 0x100000000 (0x for hexadecimal): 12k|--end 12k far.hex"
    "--end must lie above --start|--start 0x100 --end 0x100 far.hex"
    "--end must lie above --start|--start 0x100 --end 0xFF far.hex"
    "--fill: not a byte from 0 to 255 (0x for hexadecimal): 256|--fill 256 far.hex"
    "--fill: not a byte from 0 to 255 (0x for hexadecimal): 0x|--fill 0x far.hex"
    "--max-size: not a size in bytes (K for 1024, M for 1048576, G for 1073741824): -1|--max-size -1 far.hex"
    "--max-size: not a size in bytes (K for 1024, M for 1048576, G for 1073741824): 1T|--max-size 1T far.hex"
    "--max-size: not a size in bytes (K for 1024, M for 1048576, G for 1073741824): |--max-size= far.hex"
    "--split writes several files: not standard output|--split far.hex -"
    "--info writes nothing: no --split|--info --split far.hex"
    "--json goes with --info or --compare|--json far.hex"
    "--start needs a value|far.hex --start"
)
ls >before.txt
for row in "${option_cases[@]}"; do
    IFS='|' read -r reason arguments <<<"$row"
    # shellcheck disable=SC2086
    check "usage: $arguments" 2 "$cli" $arguments
    expect_text "usage: $arguments" <(head -n 1 "$work/err") "tarvoss-cli: $reason"
done
[ "$(ls)" = "$(cat before.txt)" ] || fail "an option error wrote a file"
check "sizes take K and M" 0 "$cli" -q -x --max-size 1M stm32.hex sized.bin
check "help names every option" 0 "$cli" --help
for option in --extended --start --end --fill --max-size --split --info --json --quiet; do
    grep -q -- "$option" "$work/out" || fail "help: $option missing"
done

finish tarvoss-cli-extended
