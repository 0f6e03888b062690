#!/usr/bin/env bash
# tarvoss-cli: exit codes, messages, the default output name, reasons.
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # description, expected exit code, command...
    local what=$1 want=$2; shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL $what: exit $got, expected $want"; cat "$work/out" "$work/err"; failures=$((failures + 1))
    fi
}
expect_text() {  # description, file, exact expected text
    if [ "$(cat "$2")" != "$3" ]; then
        echo "FAIL $1: got"; cat "$2"; echo "expected"; echo "$3"; failures=$((failures + 1))
    fi
}

printf ':0400100001020304E2\r\n:00000001FF\r\n' >"$work/app.hex"

check "default output name" 0 "$cli" "$work/app.hex"
expect_text "success message" "$work/out" "格式转化成功！
$work/app.bin"
expect_text "success is quiet on stderr" "$work/err" ""
cmp -s "$work/app.bin" <(printf '\xff%.0s' $(seq 16); printf '\x01\x02\x03\x04') ||
    { echo "FAIL image bytes"; failures=$((failures + 1)); }

check "spaces around the input name" 0 "$cli" "  $work/app.hex  "
[ -f "$work/app.bin" ] || { echo "FAIL trimmed default name"; failures=$((failures + 1)); }

check "explicit output, quiet" 0 "$cli" -q "$work/app.hex" "$work/other.img"
expect_text "quiet prints nothing" "$work/out" ""
[ -s "$work/other.img" ] || { echo "FAIL explicit output"; failures=$((failures + 1)); }

printf ':0400000001020304F2\n\n:03000200AABBCCCA\n:00000001FF\n' >"$work/conflict.hex"
check "conflicting record" 1 "$cli" "$work/conflict.hex"
expect_text "failure message and reason" "$work/err" "格式转化失败！
line 3: conflicting data at 0x0002"
expect_text "failure prints nothing on stdout" "$work/out" ""

check "missing input" 1 "$cli" "$work/absent.hex"
expect_text "missing input reason" "$work/err" "格式转化失败！
the input cannot be read"

check "no arguments" 2 "$cli"
check "unknown option" 2 "$cli" --frobnicate "$work/app.hex"
check "too many names" 2 "$cli" a.hex b.bin c
check "name too short for the default output" 2 "$cli" abc
# Not ../fw.bin, outside the input's folder: no default name at all.
mkdir -p "$work/fw"
cp "$work/app.hex" "$work/fw/abc"
check "file name part too short for the default output" 2 "$cli" "$work/fw/abc"
expect_text "short file name part reason" "$work/err" "tarvoss-cli: the file name is shorter than four characters; name the output
usage: tarvoss-cli [-q|--quiet] INPUT [OUTPUT]"
[ -e "$work/fw.bin" ] && { echo "FAIL an image outside the input's folder"; failures=$((failures + 1)); }
check "a short file name with OUTPUT" 0 "$cli" -q "$work/fw/abc" "$work/fw/abc.bin"
check "version" 0 "$cli" --version
expect_text "version text" "$work/out" "tarvoss-cli 1.00"
check "help" 0 "$cli" --help
grep -q "usage: tarvoss-cli" "$work/out" || { echo "FAIL help text"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "tarvoss-cli: all checks passed"
exit "$failures"
