#!/usr/bin/env bash
# --compare: two sides (HEX files or --bin binaries) by their addresses.
# Exit 0 when every address holds the same byte on both, 1 when not, 2 on
# a usage or input error; differing stretches, stretches one side alone
# has (never taken as fill), --ignore, --max-diffs and --json.
# usage: compare_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
mkdir "$work/x" && cd "$work/x" || exit 1

{ record 0 4 0800; record 0 0 00112233445566778899AABBCCDDEEFF; record 0x10 0 0102; record 0 1 ""; } >build.hex
# The same records in another order, and as a read-back binary.
{ record 0 4 0800; record 0x10 0 0102; record 0 0 00112233445566778899AABBCCDDEEFF; record 0 1 ""; } >reordered.hex
printf '\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff\x01\x02' >same.bin
cp same.bin moved.bin
printf '\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff\x01\x03' >onebyte.bin
printf '\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff' >short.bin
printf '\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff\x01\x02\xff\xff' >longer.bin
# (what | sides | exit | a line expected on standard output)
cases=(
    "equal to its read-back|build.hex --bin 0x08000000=same.bin|0|the same: 18 bytes at the same addresses"
    "records in another order|build.hex reordered.hex|0|the same: 18 bytes at the same addresses"
    "one byte different|build.hex --bin 0x08000000=onebyte.bin|1|differ: 0x08000011–0x08000011 (1 byte): build.hex 02, onebyte.bin 03"
    "a stretch missing on the read-back|build.hex --bin 0x08000000=short.bin|1|only in build.hex: 0x08000010–0x08000011 (2 bytes)"
    "erased bytes past the data are no fill|build.hex --bin 0x08000000=longer.bin|1|only in longer.bin: 0x08000012–0x08000013 (2 bytes)"
    "--ignore the byte that differs|build.hex --bin 0x08000000=onebyte.bin --ignore 0x08000011-0x08000012|0|the same: 17 bytes at the same addresses"
    "--ignore the stretch missing|build.hex --bin 0x08000000=short.bin --ignore 0x08000010-0x08000020|0|the same: 16 bytes"
    "two binaries, one moved|--bin 0x08000000=same.bin --bin 0x08000001=same.bin|1|differ: 0x08000001–0x08000011 (17 bytes): same.bin 11 22 33 44 55 66 77 88 …, same.bin 00 11 22 33 44 55 66 77 …"
    "the summary|build.hex --bin 0x08000000=short.bin|1|1 stretch (2 bytes) only in build.hex"
    "the second side's alone, before the first's data|--bin 0x08000001=same.bin --bin 0x08000000=moved.bin|1|only in moved.bin: 0x08000000–0x08000000 (1 byte)"
)
for row in "${cases[@]}"; do
    IFS='|' read -r what sides code line <<<"$row"
    # shellcheck disable=SC2086
    check "$what" "$code" "$cli" --compare $sides
    grep -qF -- "$line" "$work/out" || { fail "$what: no \"$line\""; cat "$work/out"; }
done

# Many stretches: the first listed (--max-diffs), all counted.
printf '\x00\x10\x22\x30\x44\x50\x66\x70\x88\x90\xaa\xb0\xcc\xd0\xee\xf0\x01\x02' >alternate.bin
check "--max-diffs" 1 "$cli" --compare --max-diffs 3 build.hex --bin 0x08000000=alternate.bin
[ "$(grep -c '^differ:' "$work/out")" = 3 ] && grep -qF "… and 5 more" "$work/out" && grep -qF "8 stretches (8 bytes) differ" "$work/out" ||
    { fail "--max-diffs 3: not three listed of eight"; cat "$work/out"; }

if command -v python3 >/dev/null; then
    check "--json" 1 "$cli" --compare --json build.hex --bin 0x08000000=onebyte.bin
    python3 - "$work/out" <<'PYTHON' || fail "--json does not say what differs"
import json, sys
report = json.load(open(sys.argv[1]))
assert report["equal"] is False and report["sides"] == ["build.hex", "onebyte.bin"], report
assert report["differ"] == {"count": 1, "bytes": 1} and report["compared_bytes"] == 18, report
assert report["stretches"] == [{"kind": "differ", "start": 0x08000011, "end": 0x08000012,
                                "first_bytes": [2], "second_bytes": [3]}], report["stretches"]
PYTHON
    check "--json, equal" 0 "$cli" --compare --json build.hex reordered.hex
    python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["equal"] is True' "$work/out" || fail "--json: not equal"
fi

# Lines passed over are said, each side's named, as a conversion says them.
{ record 0 4 0800; echo "; a note"; echo ":0400000001020304F3"; record 0 0 00112233445566778899AABBCCDDEEFF;
  record 0x10 0 0102; record 0 1 ""; } >damaged.hex
check "--skip-invalid" 0 "$cli" --compare --skip-invalid build.hex damaged.hex
expect_text "--skip-invalid: the lines passed over" "$work/err" \
    "damaged.hex: 2 lines were not valid records and were left out: 2, 3"
# Nothing to compare is no pass: a CI gate must not be green on it.
{ record 0 1 ""; } >empty.hex
for sides in "empty.hex empty.hex|nothing to compare: neither side holds data" \
    "build.hex reordered.hex --ignore 0x08000000-0x08000020|nothing to compare: neither side holds data outside --ignore"; do
    args=${sides%%|*} reason=${sides#*|}
    # shellcheck disable=SC2086
    check "--compare $args" 2 "$cli" --compare $args
    expect_text "--compare $args: why" "$work/err" "tarvoss-cli: $reason"
done
check "one side empty" 1 "$cli" --compare build.hex empty.hex
# --json says what went wrong in JSON too.
if command -v python3 >/dev/null; then
    for sides in "build.hex missing.hex|missing.hex: cannot open" "empty.hex empty.hex|nothing to compare"; do
        args=${sides%%|*} reason=${sides#*|}
        # shellcheck disable=SC2086
        check "--compare --json $args" 2 "$cli" --compare --json $args
        python3 - "$work/out" "$reason" <<'PYTHON' || { fail "--compare --json $args: no JSON error"; cat "$work/out"; }
import json, sys
report = json.load(open(sys.argv[1]))
assert sys.argv[2] in report["error"] and "equal" not in report, report
PYTHON
    done
fi
# The listing is written as it is found: a million stretches in little memory.
head -c 2097152 /dev/zero >zeros.bin
python3 -c 'import sys; sys.stdout.buffer.write(bytes([0, 1]) * 1048576)' >every-other.bin
for form in text --json; do
    json=(); [ "$form" = --json ] && json=(--json)
    /usr/bin/env time -f %M -o peak.txt "$cli" --compare "${json[@]}" --max-diffs 2000000 --bin 0=zeros.bin \
        --bin 0=every-other.bin >listing.out 2>/dev/null
    peak=$(tail -n 1 peak.txt)
    [ "$(grep -c '"kind": "differ"\|^differ:' listing.out)" = 1048576 ] || fail "$form: not a million stretches listed"
    # Under ASan the shadow memory counts too: the bound is for the plain build.
    [ -n "${ASAN_OPTIONS:-}" ] || [ "$peak" -lt 98304 ] || fail "$form: a million stretches listed in $peak KB, over 96 MB"
done
rm -f zeros.bin every-other.bin listing.out

# A name that is not UTF-8 (Linux allows any bytes) goes into the JSON as U+FFFD, not a crash.
odd=$(printf 'odd\377.bin') && cp same.bin "$odd"
check "--json, a name that is not UTF-8" 0 "$cli" --compare --json build.hex --bin "0x08000000=$odd"
check "--info --json, a name and a text that are not UTF-8" 0 "$cli" --info --json -x --bin "0x08000000=$odd" \
    --stamp "$(printf '0x08000020=str:\376')"
grep -qF "odd$(printf '\357\277\275').bin" "$work/out" ||
    { fail "--info --json: the name is not shown with U+FFFD"; cat "$work/out"; }

# --- Usage and input errors: exit 2 ---------------------------------------------
for line in "build.hex|--compare takes two sides" "build.hex reordered.hex same.hex|--compare takes two sides" \
    "build.hex --bin 0x08000000=same.bin --bin 0=same.bin|--compare takes two sides" \
    "-o out.bin build.hex reordered.hex|--compare writes nothing" "--stamp 0x10=u8:1 build.hex reordered.hex|--compare writes nothing" \
    "--ignore 5-5 build.hex reordered.hex|--ignore: not A-B" "--info build.hex reordered.hex|not both" \
    "build.hex missing.hex|missing.hex: cannot open"; do
    args=${line%%|*} reason=${line#*|}
    # shellcheck disable=SC2086
    check "--compare $args" 2 "$cli" --compare $args
    grep -qF -- "$reason" "$work/err" || { fail "--compare $args: not \"$reason\""; cat "$work/err"; }
done
check "--ignore without --compare" 2 "$cli" --ignore 0-4 build.hex out.bin
[ -e out.bin ] && fail "a usage error wrote a file"

finish "compare"
