# Sourced by the command-line tests: a scratch folder, a failure count, and
# checks that print what they saw.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL $*"; failures=$((failures + 1)); }

check() {  # description, expected exit code, command...
    local what=$1 want=$2; shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "$what: exit $got, expected $want"; cat "$work/out" "$work/err"
    fi
}

expect_text() {  # description, file, exact expected text
    if [ "$(cat "$2")" != "$3" ]; then
        fail "$1: got"; cat "$2"; echo "expected"; echo "$3"
    fi
}

# The folder's entries with a digest of each file, one a line: what a
# failed conversion must leave as it found.
listing() {
    (cd "$1" && for name in * .[!.]*; do
        [ -e "$name" ] || [ -L "$name" ] || continue
        if [ -L "$name" ]; then echo "$name -> $(readlink "$name")"
        elif [ -f "$name" ]; then echo "$name $(sha256sum <"$name" | cut -c1-16)"
        else echo "$name $(stat -c %F "$name")"; fi
    done)
}

# The whole 64 KiB image of a seed as an Intel HEX file: tests/support's
# fixture, through tarvoss-test-input (the suite sets make_input).
hex_image() {  # seed file
    "$make_input" seeded "$1" "$2" || fail "cannot write the fixture $2"
}

# One Intel HEX record line, its checksum worked out.
record() {  # address type hexbytes: one record line
    local n=$((${#3} / 2)) sum i
    sum=$((n + ($1 >> 8) + ($1 & 255) + $2))
    for ((i = 0; i < ${#3}; i += 2)); do sum=$((sum + 16#${3:i:2})); done
    printf ':%02X%04X%02X%s%02X\n' "$n" "$1" "$2" "$3" $(((256 - sum % 256) % 256))
}

grouped() {  # a number as messages write it: 4096 as 4,096
    sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"
}

finish() {  # suite name
    [ "$failures" -eq 0 ] && echo "$1: all checks passed"
    exit "$failures"
}
