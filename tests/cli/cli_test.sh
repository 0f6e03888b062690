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

check "explicit output, quiet" 0 "$cli" -q "$work/app.hex" "$work/other.img"
expect_text "quiet prints nothing" "$work/out" ""
[ -s "$work/other.img" ] || fail "explicit output"

printf ':0400000001020304F2\n\n:03000200AABBCCCA\n:00000001FF\n' >"$work/conflict.hex"
check "conflicting record" 1 "$cli" "$work/conflict.hex"
expect_text "failure message and reason" "$work/err" "格式转化失败！
line 3: conflicting data at 0x0002"
expect_text "failure prints nothing on stdout" "$work/out" ""

check "missing input" 1 "$cli" "$work/absent.hex"
expect_text "missing input reason" "$work/err" "格式转化失败！
the input cannot be read: No such file or directory"

check "no arguments" 2 "$cli"
check "unknown option" 2 "$cli" --frobnicate "$work/app.hex"
check "too many names" 2 "$cli" a.hex b.bin c
check "name too short for the default output" 2 "$cli" abc
check "version" 0 "$cli" --version
expect_text "version text" "$work/out" "tarvoss-cli 1.00"
check "help" 0 "$cli" --help
grep -q "usage: tarvoss-cli" "$work/out" || fail "help text"

finish tarvoss-cli
