#!/usr/bin/env bash
# The Debian package as a user gets it: its file list, a conversion by the
# extracted tarvoss-cli with no environment at all, lintian, and manual
# pages that render without a warning.
# usage: deb_check.sh PACKAGE.deb EXPECTED_FILE_LIST SAMPLE.hex
set -uo pipefail
deb=$1 expected=$2 sample=$3
source "$(dirname "$0")/../cli/checks.sh"

# --- What it holds ---------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
if ! diff -u <(grep -v '^#' "$expected" | sort) "$work/files" >"$work/diff"; then
    fail "file list differs from $expected"; cat "$work/diff"
fi
dpkg-deb -f "$deb" Package Version Architecture Maintainer >"$work/control"
expect_text "control fields" "$work/control" "Package: tarvoss
Version: 1.00-1
Architecture: amd64
Maintainer: The Tarvoss developers <tarvoss@example.org>"

# --- Extracted, it works with nothing set ---------------------------------
root=$work/root
dpkg -x "$deb" "$root"
check "extracted tarvoss-cli converts the sample" 0 env -i "$root/usr/bin/tarvoss-cli" -q "$sample" "$work/sample.bin"
[ -s "$work/sample.bin" ] || fail "no image from the extracted tarvoss-cli"
for program in tarvoss tarvoss-cli; do
    readelf -d "$root/usr/bin/$program" | grep -q 'RUNPATH.*\$ORIGIN/../lib/tarvoss' ||
        fail "$program: RUNPATH does not lead to /usr/lib/tarvoss"
    file "$root/usr/bin/$program" | grep -q 'not stripped' && fail "$program is not stripped"
done

# --- lintian: no errors; its warnings are shown -----------------------------
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
grep -v 'running with root privileges' "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

# --- Manual pages ----------------------------------------------------------
for page in "$root"/usr/share/man/man1/*.1.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.err"
    [ -s "$work/man.err" ] && { fail "$(basename "$page") renders with warnings"; cat "$work/man.err"; }
done
# Every option --help names, and no other, is in the page.
help_options=$("$root/usr/bin/tarvoss-cli" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
page_options=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/tarvoss-cli.1.gz" 2>/dev/null |
    sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ "$help_options" = "$page_options" ] ||
    { fail "--help and the manual page list different options"; diff <(echo "$help_options") <(echo "$page_options"); }

finish "tarvoss .deb"
