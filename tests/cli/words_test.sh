#!/usr/bin/env bash
# --swap and --word-addressed: the bytes of each word of the finished image
# swapped, counted from its start, before stamps are written (a start or an
# end inside a word fails); input addresses counting words, data at A
# landing at byte A times the word, in messages and --info too.
# usage: words_test.sh TARVOSS_CLI
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

# --- --swap ----------------------------------------------------------------------
{ record 0 4 0800; record 0 0 0102030405060708; record 0 1 ""; } >eight.hex
swap_cases=(
    # word | the image's bytes
    "2|02 01 04 03 06 05 08 07"
    "4|04 03 02 01 08 07 06 05"
    "8|08 07 06 05 04 03 02 01"
)
for case in "${swap_cases[@]}"; do
    IFS='|' read -r word bytes <<<"$case"
    for flag in "" -x; do
        check "--swap $word${flag:+ $flag}" 0 "$cli" -q $flag --swap "$word" eight.hex s.bin
        [ "$(od -An -tx1 s.bin | tr -s ' ' | sed 's/^ //')" = "$bytes" ] || { fail "--swap $word${flag:+ $flag}: not swapped"; od -An -tx1 s.bin; }
    done
    # The same words in every output format.
    check "--swap $word, -O srec" 0 "$cli" -q -x --swap "$word" -O srec eight.hex s.srec
    check "--swap $word, the S-records read back" 0 "$cli" -q -x s.srec back.bin
    cmp -s back.bin s.bin || fail "--swap $word: the S-records hold other bytes"
done
# A word that holds data is written whole: its fill moves with its bytes.
{ record 0 4 0800; record 1 0 AABB; record 0 1 ""; } >odd.hex
check "--swap 4 over fill" 0 "$cli" -q -x --start 0x08000000 --end 0x08000004 --swap 4 odd.hex odd.bin
[ "$(od -An -tx1 odd.bin | tr -s ' ' | sed 's/^ //')" = "ff bb aa ff" ] || { fail "--swap 4 over fill"; od -An -tx1 odd.bin; }
check "--swap 4 over fill, -O ihex" 0 "$cli" -q -x --start 0x08000000 --end 0x08000004 --swap 4 -O ihex odd.hex odd-out.hex
check "--swap 4 over fill, read back" 0 "$cli" -q -x --fill 0 odd-out.hex odd-back.bin
[ "$(od -An -tx1 odd-back.bin | tr -s ' ' | sed 's/^ //')" = "ff bb aa ff" ] || { fail "--swap 4 over fill, -O ihex: the word not whole"; od -An -tx1 odd-back.bin; }
# Stamps keep their own byte order: written after the swap.
check "--swap 4 then a stamp" 0 "$cli" -q -x --swap 4 --stamp 0x08000008=u32be:0x11223344 eight.hex st.bin
[ "$(od -An -tx1 st.bin | tr -s ' ' | sed 's/^ //')" = "04 03 02 01 08 07 06 05 11 22 33 44" ] || { fail "--swap then a stamp"; od -An -tx1 st.bin; }
# A start or an end inside a word.
misfit_cases=(
    # options | reason
    "-x --swap 4 --start 0x08000002|--swap 4: the image, 0x08000002–0x08000007, does not start on a 4-byte word"
    "-x --swap 8 --end 0x08000006|--swap 8: the image, 0x08000000–0x08000005, ends inside a 8-byte word (6 bytes from its start)"
    "-x --swap 4 --pad-to 0x0800000A|--swap 4: the image, 0x08000000–0x08000009, ends inside a 4-byte word (10 bytes from its start)"
)
for case in "${misfit_cases[@]}"; do
    IFS='|' read -r options reason <<<"$case"
    # shellcheck disable=SC2086
    check "$options" 1 "$cli" $options eight.hex misfit.bin
    expect_text "$options: reason" <(tail -n 1 "$work/err") "eight.hex: $reason"
    [ -e misfit.bin ] && fail "$options: an image was written"
done
check "--swap 3" 2 "$cli" -x --swap 3 eight.hex x.bin
check "--swap with --compare" 2 "$cli" --compare --swap 2 eight.hex eight.hex

# --- --word-addressed --------------------------------------------------------
# Two records of two words each at word addresses 0x10 and 0x12.
{ record 0x0010 0 01020304; record 0x0012 0 05060708; record 0 1 ""; } >words.hex
word_cases=(
    # word | the image from byte 0x20 (2) or 0x40 (4)
    "2|0x20|01 02 03 04 05 06 07 08"
    "4|0x40|01 02 03 04 ff ff ff ff 05 06 07 08"
)
for case in "${word_cases[@]}"; do
    IFS='|' read -r word start bytes <<<"$case"
    check "--word-addressed $word" 0 "$cli" -q -x --word-addressed "$word" words.hex w.bin
    [ "$(od -An -tx1 w.bin | tr -s ' ' | sed 's/^ //')" = "$bytes" ] || { fail "--word-addressed $word: not the image"; od -An -tx1 w.bin; }
    check "--word-addressed $word, --info" 0 "$cli" --info -x --word-addressed "$word" words.hex
    grep -q "^  \[$(printf '0x%08X' "$start"), " "$work/out" || { fail "--word-addressed $word: --info's region"; cat "$work/out"; }
done
# Byte addresses past 64 KiB: another segment, as a HEX file of those bytes would put it.
{ record 0 4 0001; record 0x0000 0 AABB; record 0 1 ""; } >high.hex
check "--word-addressed 2 past 64 KiB" 0 "$cli" -q -x -O ihex --word-addressed 2 high.hex high-out.hex
grep -q '^:020000040002F8' high-out.hex || { fail "--word-addressed 2: not at byte 0x20000"; cat high-out.hex; }
check "--word-addressed 2, --info" 0 "$cli" --info -x --word-addressed 2 high.hex
[ "$(grep -c '^  04 extended linear address  *1$' "$work/out")" = 1 ] || { fail "--word-addressed 2, --info: not the file's own records"; cat "$work/out"; }
check "--word-addressed 2, default mode, one segment" 0 "$cli" -q --word-addressed 2 high.hex high.bin
[ "$(stat -c %s high.bin)" = 2 ] || fail "--word-addressed 2, default mode: not the two bytes from the segment's start"
# Conflicts name byte addresses.
{ record 0x0010 0 0102; record 0x0020 0 0304; record 0 1 ""; } >a.hex
{ record 0x0010 0 0909; record 0 1 ""; } >b.hex
check "--word-addressed 2, a conflict" 1 "$cli" -x --word-addressed 2 -o ab.bin a.hex b.hex
expect_text "--word-addressed 2, a conflict: at the byte address" <(tail -n 1 "$work/err") \
    "b.hex:1: conflicting data at 0x00000020, already set by a.hex:1"
{ record 0 4 8000; record 0 0 01; record 0 1 ""; } >beyond.hex
check "--word-addressed 2 past 4 GiB" 1 "$cli" -x --word-addressed 2 beyond.hex beyond.bin
expect_text "--word-addressed 2 past 4 GiB: reason" <(tail -n 1 "$work/err") "beyond.hex:2: not a valid record: its data run past 0xFFFFFFFF"
check "--word-addressed 3" 2 "$cli" -x --word-addressed 3 words.hex x.bin

finish words_test.sh
