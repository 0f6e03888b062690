#!/usr/bin/env bash
# Several inputs into one image (-o OUTPUT, --bin ADDR=FILE), and its layout
# (--pad-to, --align, --exclude): the merge
# against the image objcopy makes of the whole before it was split, bytes
# that agree across files, bytes that do not (both places named, nothing
# written), the one-extended-address rule across files in the default mode,
# raw binaries, and the errors.
# usage: merge_test.sh TARVOSS_CLI TARVOSS_TEST_INPUT
set -uo pipefail
cli=$(realpath "$1") make_input=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
mkdir "$work/x" && cd "$work/x" || exit 1
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }  # a file's bytes as one line of hexadecimal digits

# Deals a HEX file's data records out to N files in turn, each with the
# type 02/04 record it needs before them: N pieces that make up the whole.
deal() {  # input n prefix
    awk -v n="$2" -v prefix="$3" '
        substr($0, 8, 2) == "02" || substr($0, 8, 2) == "04" { base = $0; next }
        substr($0, 8, 2) == "00" {
            file = prefix (count++ % n) ".hex"
            if (last[file] != base) { if (base != "") print base > file; last[file] = base }
            print > file
        }
        END { for (k = 0; k < n; k++) print ":00000001FF" > (prefix k ".hex") }' "$1"
}

# --- Pieces of one image, merged, are the image -----------------------------
"$make_input" regions 200000 whole.hex
if command -v objcopy >/dev/null; then
    objcopy -I ihex -O binary --gap-fill 0xff whole.hex want.bin
    for n in 2 3 5; do
        deal whole.hex "$n" "piece$n-"
        pieces=$(ls piece$n-*.hex | sort -r)  # in another order than dealt
        # shellcheck disable=SC2086
        check "$n pieces merged" 0 "$cli" -q -x --max-size 1G -o merged$n.bin $pieces
        cmp -s merged$n.bin want.bin || fail "$n pieces merged are not objcopy's image of the whole"
    done
fi

# -o - writes standard output, in both formats, the words going to standard error.
{ record 0 4 0800; record 0 0 0102; record 0 1 ""; } >a.hex
{ record 0 4 0800; record 2 0 0304; record 0 1 ""; } >b.hex
"$cli" -x -o - a.hex b.hex >stdout.bin 2>stdout.err && [ "$(hex stdout.bin)" = "01020304" ] ||
    fail "-o - did not write the merged image alone"
"$cli" -q -x -O ihex -o - a.hex b.hex >stdout.hex && "$cli" -q -x stdout.hex back.bin && cmp -s back.bin stdout.bin ||
    fail "-O ihex -o - did not write the merged image as Intel HEX"

# --- Agreeing and conflicting bytes ------------------------------------------
{ record 0 4 0800; record 0 0 0102030405060708; record 0 1 ""; } >boot.hex
{ record 0 4 0800; record 0x10 0 AABB; record 0 1 ""; } >app.hex
{ record 0 4 0800; record 4 0 0506; record 0 1 ""; } >agree.hex
{ record 0 4 0800; record 6 0 FFFF; record 0 1 ""; } >clash.hex
{ record 0 4 0800; record 0 0 00; record 0 1 ""; } >hexover.hex
check "agreeing bytes across files" 0 "$cli" -q -x -o agree.bin boot.hex agree.hex app.hex
expect_text "the agreeing merge" <(hex agree.bin) "0102030405060708ffffffffffffffffaabb"
printf '\x11\x22\x33' >tail.bin
check "a binary after them" 0 "$cli" -q -x -o tail-merge.bin boot.hex --bin 0x08000012=tail.bin app.hex
expect_text "the binary in place" <(hex tail-merge.bin) "0102030405060708ffffffffffffffffaabb112233"
# Disagreeing: both places named, nothing written, an earlier image kept.
echo old >clash.bin
check "conflicting files" 1 "$cli" -q -x -o clash.bin boot.hex app.hex clash.hex
grep -qF "clash.hex:2: conflicting data at 0x08000006, already set by boot.hex:2" "$work/err" ||
    { fail "the conflict does not name both places"; cat "$work/err"; }
[ "$(cat clash.bin)" = old ] || fail "a conflict replaced the earlier image"
printf '\x99' >one.bin
check "a binary over a HEX file's byte" 1 "$cli" -q -x -o clash.bin boot.hex --bin 0x08000001=one.bin
grep -qF "one.bin: conflicting data at 0x08000001 (its offset 0x0), already set by boot.hex:2" "$work/err" ||
    { fail "the binary's conflict does not name both places"; cat "$work/err"; }
# Binaries come after the HEX files, wherever they stand on the line.
check "a binary before a HEX file on the line" 1 "$cli" -q -x -o clash.bin --bin 0x08000000=one.bin hexover.hex
grep -qF "one.bin: conflicting data at 0x08000000 (its offset 0x0), already set by hexover.hex:2" "$work/err" ||
    { fail "a binary was not read after the HEX files"; cat "$work/err"; }
printf '\x98' >two.bin
check "two binaries over each other" 1 "$cli" -q -x -o clash.bin --bin 0x08000000=one.bin --bin 0x08000000=two.bin
grep -qF "two.bin: conflicting data at 0x08000000 (its offset 0x0), already set by one.bin at its offset 0x0" "$work/err" ||
    { fail "a conflict with a binary does not name it"; cat "$work/err"; }
# Within one file, as ever: only that place.
{ record 0 0 01; record 0 0 02; record 0 1 ""; } >self.hex
check "a conflict within one file" 1 "$cli" -q -o self.bin self.hex app.hex
grep -q "already set" "$work/err" && fail "a conflict within one file named another"
# The default mode: one extended address across all inputs.
{ record 0 4 0001; record 0 0 01; record 0 1 ""; } >high.hex
check "two extended addresses across files" 1 "$cli" -q -o mixed.bin boot.hex high.hex
grep -qF "high.hex:2: data at 0x00010000 lies under extended address 0x00010000" "$work/err" ||
    { fail "the default mode let files under two extended addresses merge"; cat "$work/err"; }

# --overlap: the first or the later input's bytes kept, each stretch reported.
{ record 0 4 0800; record 4 0 AABBCC; record 0 1 ""; } >patch.hex
overlap() {  # what rule expected-hex expected-report inputs...
    local what=$1 rule=$2 want=$3 report=$4; shift 4
    check "$what" 0 "$cli" -q -x --overlap "$rule" -o overlap.bin "$@"
    [ "$(hex overlap.bin)" = "$want" ] || fail "$what: got $(hex overlap.bin)"
    grep -qF -- "$report" "$work/err" || { fail "$what: not reported as \"$report\""; cat "$work/err"; }
}
overlap "--overlap replace" replace "01020304aabbcc08" "0x08000004–0x08000006: patch.hex replaces boot.hex" boot.hex patch.hex
overlap "--overlap ignore" ignore "0102030405060708" "0x08000004–0x08000006: boot.hex kept, not patch.hex" boot.hex patch.hex
overlap "--overlap replace, a binary" replace "0199030405060708" "0x08000001–0x08000001: one.bin replaces boot.hex" \
    boot.hex --bin 0x08000001=one.bin
check "--overlap error is the default" 1 "$cli" -q -x --overlap error -o overlap.bin boot.hex patch.hex
check "--overlap with another rule" 2 "$cli" -q -x --overlap newest -o overlap.bin boot.hex patch.hex

# Start addresses: one input's is kept, agreeing ones too; differing ones fail.
{ record 0 4 0800; record 0 0 01; record 0 5 08000101; record 0 1 ""; } >start1.hex
{ record 0 4 0800; record 1 0 02; record 0 5 08000101; record 0 1 ""; } >start1b.hex
{ record 0 4 0800; record 2 0 03; record 0 5 08000131; record 0 1 ""; } >start2.hex
check "one start address" 0 "$cli" -q -x -O ihex -o one-start.hex app.hex start1.hex
grep -q "^$(record 0 5 08000101)" one-start.hex || fail "the one start address was not kept"
check "agreeing start addresses" 0 "$cli" -q -x -o starts.bin start1.hex start1b.hex
check "differing start addresses" 1 "$cli" -q -x -o starts.bin start1.hex app.hex start2.hex
grep -qF "start2.hex: its start address 0x08000131 differs from start1.hex's, 0x08000101" "$work/err" ||
    { fail "differing start addresses were not named"; cat "$work/err"; }

# Differing start addresses decided by --overlap, each decision reported.
starts() {  # what rule expected-start-record expected-report inputs...
    local what=$1 rule=$2 want=$3 report=$4; shift 4
    check "$what" 0 "$cli" -q -x -O ihex --overlap "$rule" -o starts.hex "$@"
    [ "$(grep -c ':04000005' starts.hex)" = 1 ] && grep -q "^$want" starts.hex ||
        { fail "$what: not the one start record $want"; cat starts.hex; }
    grep -qF -- "$report" "$work/err" || { fail "$what: not reported as \"$report\""; cat "$work/err"; }
}
starts "differing start addresses, replace" replace "$(record 0 5 08000131)" \
    "start address: start2.hex's 0x08000131 replaces start1.hex's 0x08000101" start1.hex start2.hex
starts "differing start addresses, ignore" ignore "$(record 0 5 08000101)" \
    "start address: start1.hex's 0x08000101 kept, not start2.hex's 0x08000131" start1.hex start2.hex
starts "replaced, then replaced back" replace "$(record 0 5 08000101)" \
    "start address: start1b.hex's 0x08000101 replaces start2.hex's 0x08000131" start1.hex start2.hex start1b.hex
starts "kept, then agreed with" ignore "$(record 0 5 08000101)" \
    "start address: start1.hex's 0x08000101 kept, not start2.hex's 0x08000131" start1.hex start2.hex start1b.hex
[ "$(grep -c "start address:" "$work/err")" = 1 ] || { fail "an agreeing start address was reported"; cat "$work/err"; }

# Too large: each region names the input and line its first byte came from.
{ record 0 4 2000; record 0x100 0 0102; record 0 1 ""; } >far2.hex
check "merged too large" 1 "$cli" -q -x --max-size 1K -o big.bin boot.hex far2.hex --bin 0x30000000=one.bin
for region in "[0x08000000, 0x08000008)  8 bytes, from boot.hex:2" "[0x20000100, 0x20000102)  2 bytes, from far2.hex:2" \
    "[0x30000000, 0x30000001)  1 byte, from one.bin" "leave a region out with --exclude"; do
    grep -qF -- "$region" "$work/err" || { fail "too large: no \"$region\""; cat "$work/err"; }
done

# --- Layout: padding, alignment, exclusion ------------------------------------
# boot.hex + app.hex: 01..08 at 0x08000000, AA BB at 0x08000010; 18 bytes.
both="0102030405060708ffffffffffffffffaabb"
layout() {  # what expected-hex options...
    local what=$1 want=$2; shift 2
    "$cli" -q -x -o layout.bin "$@" boot.hex app.hex 2>"$work/layout.err" || { fail "$what: failed"; cat "$work/layout.err"; return; }
    [ "$(hex layout.bin)" = "$want" ] || { fail "$what: got $(hex layout.bin)"; }
}
layout "--pad-to below the end changes nothing" "$both" --pad-to 0x08000004
layout "--pad-to past the end" "${both}ffff" --pad-to 0x08000014
layout "--align, already aligned" "0102030405060708" --align 8 --end 0x08000008
layout "--align to 32" "${both}$(printf 'ff%.0s' $(seq 14))" --align 32
layout "--align to 5: the end address, not the size" "${both}ffffffff" --align 5
layout "--exclude a stretch with no data" "$both" --exclude 0x08000008-0x08000010
grep -qF -- "--exclude 0x08000008-0x08000010 left out 0 data bytes" "$work/layout.err" || fail "an empty exclusion was not reported"
layout "--exclude cutting a record" "0102ffff0506ffffffffffffffffffffaabb" --exclude 0x08000002-0x08000004 --exclude 0x08000006-0x08000008
grep -qF -- "--exclude 0x08000002-0x08000004 left out 2 data bytes" "$work/layout.err" || fail "the exclusion was not reported"
layout "--exclude the far end: the image ends after the data left" "0102030405060708" --exclude 0x08000010-0x08000100
layout "--exclude, then --pad-to" "0102030405060708ffff" --exclude 0x08000010-0x08000100 --pad-to 0x0800000A
# The default mode's image too: cut inside, and at its end.
{ record 0 0 0102030405; record 0 1 ""; } >sixteen.hex
"$cli" -q --exclude 1-2 --exclude 4-9 sixteen.hex sixteen.bin 2>/dev/null
[ "$(hex sixteen.bin)" = "01ff0304" ] || fail "the 16-bit image excluded: got $(hex sixteen.bin)"
# Intel HEX: padding defines its bytes; the gap inside stays unwritten.
"$cli" -q -x -O ihex -o padded.hex --pad-to 0x08000014 boot.hex app.hex
expect_text "padding in Intel HEX" padded.hex "$(printf '%s\r\n' $(record 0 4 0800) $(record 0 0 0102030405060708) \
    $(record 0x10 0 AABBFFFF) $(record 0 1 ""))"

# --- --info over several inputs: what a conversion would put together ---------
{ record 0 4 0800; echo "; built today"; record 0x20 0 0A0B | sed 's/..$/00/'; record 6 0 FFFF; record 0 5 08000131
  record 0 1 ""; } >late.hex
check "--info over two inputs" 0 "$cli" --info boot.hex late.hex
expect_text "--info over two inputs" "$work/out" "records by type:
  00 data                                2
  01 end of file                         2
  04 extended linear address             2
  05 start linear address                1
regions:
  [0x08000000, 0x08000008)  8 bytes of data in 8
start addresses:
  late.hex:5: 05 EIP 0x08000131
invalid lines: 2 (late.hex:2, late.hex:3)
records that cannot be read: 1 (a conversion fails on the first; --skip-invalid passes over them)
  late.hex:3: not a valid record: checksum 00, the record's bytes give C9
conflict: late.hex:4, at 0x08000006, already set by boot.hex:2
image size: 16-bit none (late.hex:4: conflicting data at 0x0006), extended (-x) none (the data conflict)"
if command -v python3 >/dev/null; then
    check "--info --json over two inputs" 0 "$cli" --info --json boot.hex late.hex
    python3 - "$work/out" <<'EOF' || fail "--info --json does not name the inputs of its lines"
import json, sys
info = json.load(open(sys.argv[1]))
assert info["inputs"] == ["boot.hex", "late.hex"], info["inputs"]
assert info["conflict"] == {"input": "late.hex", "line": 4, "address": 0x08000006,
                            "earlier": {"input": "boot.hex", "line": 2}}, info["conflict"]
assert info["invalid_lines"]["first_at"] == [{"input": "late.hex", "line": 2}, {"input": "late.hex", "line": 3}]
assert [(b["input"], b["line"]) for b in info["bad_records"]["first"]] == [("late.hex", 3)]
assert info["start_addresses"][0]["input"] == "late.hex" and info["start_addresses"][0]["line"] == 5
EOF
fi
# The size --info gives is the size of the image the same inputs make.
for line in "boot.hex agree.hex app.hex" "boot.hex --bin 0x08000012=tail.bin app.hex" \
    "--overlap replace boot.hex patch.hex" "--overlap ignore --start 0x08000002 --end 0x08000040 boot.hex patch.hex app.hex"; do
    # shellcheck disable=SC2086
    "$cli" -q -x -o sized.bin $line 2>/dev/null || { fail "converting $line"; continue; }
    # shellcheck disable=SC2086
    check "--info -x $line" 0 "$cli" --info -x $line
    grep -qF "extended (-x) $(grouped "$(stat -c %s sized.bin)") bytes" "$work/out" ||
        { fail "--info -x $line: not the size of its image, $(stat -c %s sized.bin)"; cat "$work/out"; }
done
check "--info with a binary" 0 "$cli" --info -x boot.hex --bin 0x08000012=tail.bin
grep -qF "16-bit none (a raw binary has no 16-bit place)" "$work/out" || { fail "--info: a binary in a 16-bit image"; cat "$work/out"; }
check "--info, differing start addresses" 0 "$cli" --info start1.hex start2.hex
grep -qF "  start2.hex: its start address 0x08000131 differs from start1.hex's, 0x08000101" "$work/out" &&
    grep -qF "image size: 16-bit none (the start addresses differ), extended (-x) none (the start addresses differ)" "$work/out" ||
    { fail "--info: differing start addresses not told"; cat "$work/out"; }
check "--info, start addresses decided" 0 "$cli" --info --overlap replace start1.hex start2.hex
grep -qF "  start address: start2.hex's 0x08000131 replaces start1.hex's 0x08000101" "$work/out" &&
    grep -qF "image size: 16-bit 3 bytes, extended (-x) 3 bytes" "$work/out" ||
    { fail "--info: the start address decision not told"; cat "$work/out"; }
check "--info, an unreadable input among several" 1 "$cli" --info boot.hex missing.hex
grep -q "^tarvoss-cli: missing.hex: cannot open" "$work/err" || { fail "--info: the unreadable input is not named"; cat "$work/err"; }

# --- A binary read only as far as the image needs --------------------------
# A stretch of a large sparse file is read alone, what lies outside counted;
# an endless standard input stops at --max-size; nothing may end past 4 GiB.
# In 400 MB of address space (sanitized builds reserve far more for themselves).
in_400_mb() { if [ -n "${ASAN_OPTIONS:-}" ]; then "$@"; else (ulimit -v 400000 && exec "$@"); fi; }
truncate -s 2G sparse.bin
printf 'mid' | dd of=sparse.bin bs=1 seek=$((0x40000000)) conv=notrunc status=none
in_400_mb "$cli" -q -x --start 0x40000000 --end 0x40001000 -o stretch.bin --bin 0=sparse.bin 2>stretch.err ||
    fail "a 4 KiB stretch of a 2 GiB file: not converted in 400 MB of address space ($(cat stretch.err))"
[ "$(head -c 3 stretch.bin)" = mid ] && [ "$(stat -c %s stretch.bin)" = 4096 ] || fail "the stretch is not the file's bytes there"
grep -qF "2,147,479,552 data bytes outside [0x40000000, 0x40001000) were left out" stretch.err ||
    { fail "the bytes outside the stretch are not counted"; cat stretch.err; }
rm -f sparse.bin
head -c 1G /dev/zero | in_400_mb "$cli" -q -x -o endless.bin --bin 0=- 2>endless.err
grep -qF "standard input: the image would be more than" endless.err && [ ! -e endless.bin ] ||
    { fail "an endless standard input did not stop at --max-size"; cat endless.err; }
head -c 1000 /dev/zero >thousand.bin
head -c 16 /dev/zero >sixteen.bin
check "a binary past 4 GiB" 1 "$cli" -q -x -o far.bin --bin 0xFFFFFFF0=thousand.bin
grep -qF "thousand.bin: --bin 0xFFFFFFF0: its 1,000 bytes would end at 0x1000003D8, past 4 GiB" "$work/err" ||
    { fail "a binary past 4 GiB: not said"; cat "$work/err"; }
check "a binary past 4 GiB on standard input" 1 "$cli" -q -x -o far.bin --bin 0xFFFFFFF0=- <thousand.bin
[ -e far.bin ] && fail "a binary past 4 GiB left an image"
check "a binary ending at 4 GiB" 0 "$cli" -q -x -o top.bin --bin 0xFFFFFFF0=sixteen.bin

# --- Inputs held open only while they are read ----------------------------
# Far more inputs than descriptors: one byte each at its own address.
mkdir many && awk 'BEGIN { for (i = 0; i < 1100; i++) {
    sum = (1 + int(i / 256) + i % 256 + i % 256) % 256
    printf ":01%04X00%02X%02X\n:00000001FF\n", i, i % 256, (256 - sum) % 256 > sprintf("many/%04d.hex", i) } }'
(ulimit -n 64 && exec "$cli" -q -x -o many.bin many/*.hex) 2>many.err || { fail "1,100 inputs under 64 descriptors"; cat many.err; }
[ "$(od -An -v -tu1 -j 300 -N 1 many.bin | tr -d ' ')" = $((300 % 256)) ] && [ "$(stat -c %s many.bin)" = 1100 ] ||
    fail "1,100 inputs: not the image of their bytes"
rm -rf many

# --- Bad lines: exit 2, or 1 for an input that cannot be read; nothing written
for line in "-x -o o.bin --bin 0x08000000 boot.hex|--bin: not ADDR=FILE" "-x -o o.bin --bin zz=one.bin|--bin: not ADDR=FILE" \
    "-x -o o.bin --bin 0x08000000=|--bin: not ADDR=FILE" "-o o.bin --bin 0=one.bin|--bin needs -x" \
    "-x --bin 0=one.bin boot.hex|--bin needs -o OUTPUT" "-x -o o.bin - -|standard input can be read once" \
    "-x -o o.bin|no input file" "--info -o o.bin boot.hex|--info writes nothing" \
    "-x -o o.bin --align 0 boot.hex|--align: not a size" "-x -o o.bin --exclude 0x10-0x10 boot.hex|--exclude: not A-B" \
    "-x -o o.bin --exclude 0x10 boot.hex|--exclude: not A-B" "-x -o o.bin --pad-to 0x20 --end 0x10 boot.hex|--end fixes the end" \
    "--split -o o.bin --align 4 boot.hex|not with --split" "--info --exclude 0-1 boot.hex|--info reads the input as it is" \
    "--info --bin 0=one.bin boot.hex|--bin needs -x"; do
    args=${line%%|*} reason=${line#*|}
    # shellcheck disable=SC2086
    check "tarvoss-cli $args" 2 "$cli" $args
    grep -qF -- "$reason" "$work/err" || { fail "tarvoss-cli $args: not \"$reason\""; cat "$work/err"; }
    [ -e o.bin ] && fail "tarvoss-cli $args wrote a file"
done
check "an unreadable input among several" 1 "$cli" -q -x -o o.bin boot.hex missing.hex app.hex
grep -q "^missing.hex: cannot open" "$work/err" || { fail "the unreadable input is not named"; cat "$work/err"; }
[ -e o.bin ] && fail "an unreadable input left an image"

finish "several inputs"
