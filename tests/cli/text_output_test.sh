#!/usr/bin/env bash
# -O srec and -O titxt: what objcopy and srec_cat read back is the image
# and its start address, without a warning; the record width follows the
# highest address (or --srec-address), --record-bytes applies, a count
# record counts, every byte sits at its input address in every mode, the
# bytes a stamp covers are written, and --split and - work as for -O ihex.
# usage: text_output_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

python3 - <<'PYTHON'
import random
rnd = random.Random(11)
open("data.bin", "wb").write(bytes(rnd.randrange(256) for _ in range(5000)))
PYTHON
# Two stretches with a gap, and a start address, at addresses of each width.
hex_file() {  # base (hexadecimal, 8 digits), file
    "$cli" -q -x -O ihex --bin "0x$1=data.bin" --bin "$((0x$1 + 6000))=data.bin" -o parts.hex || fail "cannot make $2"
    { grep -v '^:00000001FF' parts.hex | tr -d '\r'; record 0 5 "$1"; record 0 1 ""; } >"$2"
}

# --- Read back by the peers: bytes, start address, no warning --------------
width_cases=(
    # base | the data records' and the end's types
    "00000100|S1|S9"
    "000E0000|S2|S8"
    "08000000|S3|S7"
)
for case in "${width_cases[@]}"; do
    IFS='|' read -r base data_type end_type <<<"$case"
    hex_file "$base" in.hex
    "$cli" -q -x in.hex want.bin || fail "$base: no image"
    check "$base: -O srec" 0 "$cli" -q -x -O srec in.hex out.srec
    [ "$(cut -c1-2 out.srec | sort -u | tr -d '\r\n ')" = "S0$data_type"S5"$end_type" ] ||
        { fail "$base: record types"; cut -c1-2 out.srec | sort | uniq -c; }
    [ "$(head -c 2 out.srec)" = S0 ] || fail "$base: no header first"
    objcopy -I srec -O binary --gap-fill 0xFF out.srec objcopy.bin
    cmp -s objcopy.bin want.bin || fail "$base: objcopy reads other bytes"
    srec_cat out.srec -motorola -offset "-0x$base" -o srec_cat.bin -binary 2>srec_cat.err
    [ -s srec_cat.err ] && { fail "$base: srec_cat warns"; cat srec_cat.err; }
    cmp -s <(head -c 5000 srec_cat.bin) data.bin || fail "$base: srec_cat reads other bytes"
    srec_info out.srec -motorola >info.txt 2>&1 || fail "$base: srec_info"
    grep -qi "start address: *0*$base" info.txt || grep -qi "start.*$(sed 's/^0*//' <<<"$base")" info.txt ||
        { fail "$base: srec_info's start address"; cat info.txt; }
    check "$base: -O titxt" 0 "$cli" -q -x -O titxt in.hex out.txt
    srec_cat out.txt -ti-txt -offset "-0x$base" -o ti.bin -binary 2>ti.err
    # TI-TXT is the MSP430's, whose addresses srec_cat takes up to 20 bits.
    [ -s ti.err ] && [ $((0x$base)) -lt $((0x100000)) ] && { fail "$base: srec_cat warns of the TI-TXT"; cat ti.err; }
    cmp -s <(head -c 5000 ti.bin) data.bin || fail "$base: srec_cat reads other bytes from the TI-TXT"
    check "$base: our S-records read back" 0 "$cli" -q -x out.srec back.bin
    cmp -s back.bin want.bin || fail "$base: our S-records read back to another image"
    check "$base: our TI-TXT read back" 0 "$cli" -q -x out.txt back-ti.bin
    cmp -s back-ti.bin want.bin || fail "$base: our TI-TXT read back to another image"
done
# The TI-TXT of the last: an @ line at the gap, sixteen bytes a line, q.
[ "$(grep -c '^@' out.txt)" = 2 ] || fail "TI-TXT: not an @ line at each stretch"
[ "$(sed -n 2p out.txt | tr -d '\r')" = "$(head -c 16 data.bin | od -An -tx1 | tr a-f A-F | sed 's/^ //')" ] ||
    { fail "TI-TXT: not sixteen bytes a line"; sed -n 2p out.txt; }
[ "$(tail -n 1 out.txt | tr -d '\r')" = q ] || fail "TI-TXT: no q at the end"

# --- Width, size and count -----------------------------------------------------
hex_file 00000100 small.hex
check "--srec-address 4" 0 "$cli" -q -x -O srec --srec-address 4 small.hex s3.srec
[ "$(cut -c1-2 s3.srec | sort -u | tr -d '\r\n')" = S0S3S5S7 ] || fail "--srec-address 4: not S3 and S7"
# A start address wider than the data's addresses widens every record.
{ record 0x0100 0 0102; record 0 5 00123456; record 0 1 ""; } >far-start.hex
check "a start address above the data" 0 "$cli" -q -x -O srec far-start.hex far-start.srec
[ "$(cut -c1-2 far-start.srec | sort -u | tr -d '\r\n')" = S0S2S5S8 ] || fail "a start address above the data: not S2 and S8"
grep -q '^S804123456' far-start.srec || fail "a start address above the data: not in the S8"
check "--record-bytes 7" 0 "$cli" -q -x -O srec --record-bytes 7 small.hex seven.srec
objcopy -I srec -O binary --gap-fill 0xFF seven.srec seven.bin
"$cli" -q -x small.hex small.bin
cmp -s seven.bin small.bin || fail "--record-bytes 7: objcopy reads other bytes"
[ "$(grep -c '^S1' seven.srec)" = $(((5000 + 6) / 7 * 2)) ] || fail "--record-bytes 7: not seven bytes a record"
grep -q "^S503$(printf '%04X' $(((5000 + 6) / 7 * 2)))" seven.srec || fail "--record-bytes 7: the S5 does not count them"
python3 -c 'open("many.bin", "wb").write(bytes(70000 * 2))'
check "more than 65,535 records" 0 "$cli" -q -x -O srec --record-bytes 2 --bin 0=many.bin -o many.srec
grep -q '^S604011170' many.srec || { fail "more than 65,535 records: no S6 count"; grep '^S[56]' many.srec; }
srec_cat many.srec -motorola -o many-back.bin -binary 2>many.err
[ -s many.err ] && { fail "S6: srec_cat warns"; cat many.err; }
check "-O srec --record-bytes 251" 2 "$cli" -x -O srec --record-bytes 251 small.hex x.srec
expect_text "--record-bytes 251: reason" <(head -n 1 "$work/err") "tarvoss-cli: --record-bytes: an S-record holds 1 to 250 data bytes"
check "--srec-address without -O srec" 2 "$cli" -x --srec-address 4 small.hex x.bin
check "--srec-address 5" 2 "$cli" -x -O srec --srec-address 5 small.hex x.srec
check "-O titxt without an output" 2 "$cli" -x -O titxt small.hex
expect_text "-O titxt without an output: reason" <(head -n 1 "$work/err") "tarvoss-cli: -O titxt needs an OUTPUT"
[ -e x.srec ] || [ -e x.bin ] && fail "a refused command wrote a file"

# --- Every byte at its own address, in every mode ---------------------------
# The default mode's image lies from its extended address on.
{ record 0 4 0800; record 0 0 01020304; record 0 5 08000131; record 0 1 ""; } >window.hex
check "default mode, -O srec" 0 "$cli" -q -O srec window.hex window.srec
grep -q '^S30908000000' window.srec || fail "default mode: not at 0x08000000"
grep -q '^S70508000131' window.srec || fail "default mode: not the start address"
check "default mode, -O titxt" 0 "$cli" -q -O titxt window.hex window.txt
[ "$(head -n 1 window.txt | tr -d '\r')" = "@8000000" ] || fail "default mode TI-TXT: not at 0x08000000"
# A stamp's CRC covers fill: every byte of it is written, so an erased device holds the same.
check "-O srec with a CRC over fill" 0 "$cli" -q -x -O srec --fill 0 --pad-to 0x08000100 --crc32 0x08000100 window.hex crc.srec
check "the same as a binary" 0 "$cli" -q -x --fill 0 --pad-to 0x08000100 --crc32 0x08000100 window.hex crc.bin
check "the S-records read back over 0xAA" 0 "$cli" -q -x --fill 0xAA crc.srec crc-back.bin
cmp -s crc-back.bin crc.bin || fail "-O srec with a CRC: fill the CRC covers not written"
check "-O titxt with a CRC over fill" 0 "$cli" -q -x -O titxt --fill 0 --pad-to 0x08000100 --crc32 0x08000100 window.hex crc.txt
check "the TI-TXT read back over 0xAA" 0 "$cli" -q -x --fill 0xAA crc.txt crc-back-ti.bin
cmp -s crc-back-ti.bin crc.bin || fail "-O titxt with a CRC: fill the CRC covers not written"

# --- --split, standard output, the backup --------------------------------------
hex_file 08000000 two.hex
{ record 0 4 0900; record 0 0 1122; record 0 1 ""; } >far.hex
"$cli" -q -x -o split-in.hex -O ihex two.hex far.hex || fail "cannot make split-in.hex"
check "--split -O srec" 0 "$cli" -q --split -O srec split-in.hex fw.srec
for name in fw@08000000.srec fw@09000000.srec; do
    [ -e "$name" ] || { fail "--split -O srec: no $name"; continue; }
    grep -q "^S0[0-9A-F]\{6\}$(printf '%s' "$name" | od -An -tx1 | tr -d ' \n' | tr a-f A-F)" "$name" ||
        fail "--split -O srec: $name is not named in its header"
done
check "-O srec to standard output" 0 "$cli" -q -x -O srec window.hex -
[ "$(head -n 1 "$work/out" | tr -d '\r')" = S0030000FC ] || fail "standard output: not an empty header"
echo earlier >kept.txt
check "-O titxt over a file" 0 "$cli" -x -O titxt window.hex kept.txt
[ "$(ls kept.txt*.BAK 2>/dev/null | wc -l)" = 1 ] || fail "-O titxt: the earlier file not kept"

finish text_output_test.sh
