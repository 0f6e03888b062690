#!/usr/bin/env bash
# tarvoss-cli: exit codes, messages, the default output name, reasons.
set -uo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/checks.sh"

printf ':0400100001020304E2\r\n:00000001FF\r\n' >"$work/app.hex"

check "default output name" 0 "$cli" "$work/app.hex"
expect_text "success message" "$work/out" "格式转化成功！
$work/app.bin"
expect_text "success is quiet on stderr" "$work/err" ""
cmp -s "$work/app.bin" <(printf '\xff%.0s' $(seq 16); printf '\x01\x02\x03\x04') || fail "image bytes"

# Names are used as given: a space makes it another name.
rm -f "$work/app.bin"
check "spaces around the input name" 1 bash -c 'cd "$1" && "$2" " app.hex" o.bin' - "$work" "$cli"
[ -e "$work/app.bin" ] || [ -e "$work/o.bin" ] && fail "a name with a space converted another file"
cp "$work/app.hex" "$work/ app.hex"
check "a leading space, default output" 0 "$cli" -q "$work/ app.hex"
[ -s "$work/ app.bin" ] || fail "the default output of ' app.hex' is ' app.bin'"

check "explicit output, quiet" 0 "$cli" -q "$work/app.hex" "$work/other.img"
expect_text "quiet prints nothing" "$work/out" ""
[ -s "$work/other.img" ] || fail "explicit output"

# --- Failures: the file concerned, the line, the system's reason ---------
mkdir -p "$work/m" "$work/m/folder.bin"
cd "$work/m" || exit 1
printf ':0400000001020304F2\n\n:03000200AABBCCCA\n:00000001FF\n' >conflict.hex
printf ':0400000001020304F2\n; the next part\n:020000040001F9\n:03000E00010203E9\n' >segments.hex
printf 'S00F000068656C6C6F202020202000003C\nS9030000FC\n' >srecord.hex
printf 'firmware 1.2\nbuilt today\n' >notes.hex
: >empty.hex
message_cases=(
    # expected exit | expected message | command
    "1|conflict.hex:3: conflicting data at 0x0002|conflict.hex c.bin"
    "1|segments.hex:4: data at 0x0001000E lies under extended address 0x00010000, the image's under 0x00000000|segments.hex s.bin"
    "1|srecord.hex: not an Intel HEX file: no valid record in 2 lines|-I ihex srecord.hex x.bin"
    "1|notes.hex: not an Intel HEX file: no valid record in 2 lines|notes.hex x.bin"
    "1|empty.hex: the input is empty|empty.hex x.bin"
    "1|absent.hex: cannot open: No such file or directory|absent.hex x.bin"
    "1|/dev/zero: neither a file nor a pipe|/dev/zero x.bin"
    "1|folder.bin: cannot create: Is a directory|conflict.hex folder.bin"
    "1|no/such/x.bin: cannot create: No such file or directory|$work/app.hex no/such/x.bin"
    "1|$work/app.hex: the input and the output are the same file|$work/app.hex $work/app.hex"
)
# A write failure names the file it could not write.
[ -c /dev/full ] && message_cases+=("1|/dev/full: cannot write: No space left on device|$work/app.hex /dev/full")
for row in "${message_cases[@]}"; do
    IFS='|' read -r want message arguments <<<"$row"
    # shellcheck disable=SC2086
    check "message: $message" "$want" "$cli" $arguments
    expect_text "message: $message" "$work/err" "格式转化失败！
$message"
    expect_text "failure prints nothing on stdout: $message" "$work/out" ""
done
compgen -G "*.part" >/dev/null && fail "a temporary file was left"
cd "$work" || exit 1

# --- Lines passed over, pipes, standard output ---------------------------
"$cli" -q "$work/app.hex" "$work/ref.bin" || fail "reference image"
{ echo "; a comment"; printf ':0400000001020304F2\n'; echo ":0400000001020304F3"; echo "  "; echo "junk"
  for i in $(seq 10); do echo "x$i"; done; echo ":00000001FF"; echo "after the end"; } >"$work/passed-over.hex"
check "a record that cannot be read fails" 1 "$cli" "$work/passed-over.hex" "$work/passed-over.bin"
expect_text "a record that cannot be read: where and why" "$work/err" "格式转化失败！
$work/passed-over.hex:3: not a valid record: checksum F3, the record's bytes give F2"
check "lines passed over are counted" 0 "$cli" --skip-invalid "$work/passed-over.hex" "$work/passed-over.bin"
expect_text "lines passed over" "$work/err" "13 lines were not valid records and were left out: 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, …"
check "quiet still warns of records skipped" 0 "$cli" -q --skip-invalid "$work/passed-over.hex" "$work/passed-over.bin"
expect_text "quiet: the count" "$work/err" "13 lines were not valid records and were left out: 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, …"
grep -v '^:0400000001020304F3$' "$work/passed-over.hex" >"$work/comments.hex"
check "lines that are no records pass over" 0 "$cli" "$work/comments.hex" "$work/comments.bin"
expect_text "comments counted" "$work/err" "12 lines were not valid records and were left out: 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, …"
check "quiet says nothing of comments" 0 "$cli" -q "$work/comments.hex" "$work/comments.bin"
expect_text "quiet: no count of comments" "$work/err" ""
check "from a pipe" 0 bash -c '"$1" -q - "$2" <"$3"' - "$cli" "$work/piped.bin" "$work/app.hex"
cmp -s "$work/piped.bin" "$work/ref.bin" || fail "from a pipe: not the image"
check "an empty pipe" 1 bash -c ': | "$1" - "$2"' - "$cli" "$work/none.bin"
expect_text "an empty pipe: reason" "$work/err" "格式转化失败！
standard input: the input is empty"
check "standard input needs OUTPUT" 2 "$cli" -
if [ -c /dev/full ]; then
    echo old >"$work/full.bin"
    check "standard output full" 1 bash -c '"$1" "$2" "$3" >/dev/full' - "$cli" "$work/app.hex" "$work/full.bin"
    expect_text "standard output full: reason" "$work/err" "tarvoss-cli: image written, but standard output failed: No space left on device"
    cmp -s "$work/full.bin" "$work/ref.bin" || fail "standard output full: the image is not in place"
    [ "$(cat "$work"/full.bin.*.BAK)" = old ] || fail "standard output full: no backup"
fi
# A name with a space at its end is another name: notes.txt stays as it is.
echo "my notes" >"$work/notes.txt"
check "trailing space in OUTPUT" 0 "$cli" -q "$work/app.hex" "$work/notes.txt "
[ "$(cat "$work/notes.txt")" = "my notes" ] || fail "notes.txt was written over"
compgen -G "$work/notes.txt.*.BAK" >/dev/null && fail "notes.txt was moved aside"

check "no arguments" 2 "$cli"
check "unknown option" 2 "$cli" --frobnicate "$work/app.hex"
check "too many names" 2 "$cli" a.hex b.bin c
check "name too short for the default output" 2 "$cli" abc
# Not ../fw.bin, outside the input's folder: no default name at all.
mkdir -p "$work/fw"
cp "$work/app.hex" "$work/fw/abc"
check "file name part too short for the default output" 2 "$cli" "$work/fw/abc"
expect_text "short file name part reason" <(head -n 1 "$work/err") "tarvoss-cli: the file name is shorter than four characters; name the output"
grep -q "^usage: tarvoss-cli" "$work/err" || fail "short file name part: no usage line"
[ -e "$work/fw.bin" ] && { echo "FAIL an image outside the input's folder"; failures=$((failures + 1)); }
check "a short file name with OUTPUT" 0 "$cli" -q "$work/fw/abc" "$work/fw/abc.bin"
check "version" 0 "$cli" --version
expect_text "version text" <(head -n 2 "$work/out") "tarvoss-cli (Tarvoss) 1.00
Copyright (C) 2026 The Tarvoss developers."
check "help" 0 "$cli" --help
grep -q "usage: tarvoss-cli" "$work/out" || fail "help text"

finish tarvoss-cli
