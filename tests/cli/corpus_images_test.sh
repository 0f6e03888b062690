#!/usr/bin/env bash
# Every real file converts to the image the build before the record rule
# gave, in both modes (corpus_images.tsv), but the one whose line 4 has a
# wrong checksum: that one now fails at its line, and converts as before
# with --skip-invalid.
# usage: corpus_images_test.sh TARVOSS_CLI CORPUS_FOLDER   (exit 77 without the folder)
set -uo pipefail
cli=$(realpath "$1") corpus=${2:-}
[ -n "$corpus" ] && [ -d "$corpus" ] || { echo "no corpus: skipped"; exit 77; }
table=$(dirname "$(realpath "$0")")/corpus_images.tsv
source "$(dirname "$0")/checks.sh"

bad=lib-intelhex-ex-badchecksum.hex
rows=0
while IFS=$'\t' read -r name mode status digest; do
    [[ "$name" == \#* ]] && continue
    rows=$((rows + 1))
    options=(-q); [ "$mode" = -x ] && options+=(-x)
    [ "$name" = "$bad" ] && options+=(--skip-invalid)
    rm -f "$work/out.bin"
    "$cli" "${options[@]}" "$corpus/$name" "$work/out.bin" 2>"$work/err"
    got=$?
    image=-; [ -f "$work/out.bin" ] && image=$(sha256sum <"$work/out.bin" | cut -c1-64)
    [ "$got $image" = "$status $digest" ] || fail "$name $mode: exit $got, image $image; before: exit $status, image $digest"
done <"$table"
[ "$rows" -ge 50 ] || fail "only $rows rows read from $table"

for mode in "" -x; do
    check "$bad ${mode:-default}: fails" 1 "$cli" $mode "$corpus/$bad" "$work/bad.bin"
    expect_text "$bad: its line and reason" <(tail -n 1 "$work/err") \
        "$corpus/$bad:4: not a valid record: checksum 81, the record's bytes give 80"
    [ -e "$work/bad.bin" ] && fail "$bad: an image was written"
done
finish "corpus images"
