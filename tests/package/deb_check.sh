#!/usr/bin/env bash
# The Debian package as a user and a maintainer judge it: its file list and
# control fields, no maintainer scripts, a conversion by the extracted
# tarvoss-cli with no environment at all, the hardening of every binary,
# lintian, manual pages that render and lint clean, and valid metadata.
# usage: deb_check.sh PACKAGE.deb EXPECTED_FILE_LIST SAMPLE.hex
set -uo pipefail
deb=$1 expected=$2 sample=$3
source "$(dirname "$0")/../cli/checks.sh"

# --- What it holds ---------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
if ! diff -u <(grep -v '^#' "$expected" | sort) "$work/files" >"$work/diff"; then
    fail "file list differs from $expected"; cat "$work/diff"
fi
dpkg-deb -f "$deb" Package Version Architecture Maintainer Recommends >"$work/control"
expect_text "control fields" "$work/control" "Package: tarvoss
Version: 1.00-1
Architecture: amd64
Maintainer: The Tarvoss developers <maintainers@tarvoss.org>
Recommends: fonts-wqy-microhei | fonts-noto-cjk"
# A private library found through RUNPATH needs no ldconfig, nor any script.
dpkg-deb -e "$deb" "$work/control.d"
for script in preinst postinst prerm postrm triggers; do
    [ -e "$work/control.d/$script" ] && fail "the package has a $script"
done

# --- Extracted, it works with nothing set ---------------------------------
root=$work/root
dpkg -x "$deb" "$root"
check "extracted tarvoss-cli converts the sample" 0 env -i "$root/usr/bin/tarvoss-cli" -q "$sample" "$work/sample.bin"
[ -s "$work/sample.bin" ] || fail "no image from the extracted tarvoss-cli"
library=$root/usr/lib/x86_64-linux-gnu/tarvoss/libPlemondra.so
for program in tarvoss tarvoss-cli; do
    readelf -d "$root/usr/bin/$program" | grep -q 'RUNPATH.*\$ORIGIN/../lib/x86_64-linux-gnu/tarvoss' ||
        fail "$program: RUNPATH does not lead to /usr/lib/x86_64-linux-gnu/tarvoss"
done
readelf -d "$root/usr/bin/tarvoss-cli" | grep -q 'NEEDED.*libstdc++' || fail "tarvoss-cli does not link libstdc++ dynamically"
[ "$(readelf -d "$library" | grep NEEDED | grep -o '\[.*\]')" = "[libc.so.6]" ] ||
    fail "libPlemondra.so does not name libc, and libc alone"

# --- Hardening: what Debian's flags leave in a binary ------------------------
for binary in "$root/usr/bin/tarvoss" "$root/usr/bin/tarvoss-cli" "$library"; do
    name=$(basename "$binary")
    file "$binary" | grep -q 'not stripped' && fail "$name is not stripped"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$name: no RELRO"
    readelf -dW "$binary" | grep -qE '\(BIND_NOW\)|FLAGS.*\bNOW\b' || fail "$name: not bound now"
    readelf -lW "$binary" | grep -q 'GNU_STACK.*RWE' && fail "$name: executable stack"
    [[ $name == *.so ]] && continue
    readelf -hW "$binary" | grep -q 'Type:.*DYN' && readelf -dW "$binary" | grep -q 'FLAGS_1.*PIE' || fail "$name: not PIE"
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name: no stack protector"
    grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$name: not fortified"
done
command -v hardening-check >/dev/null && hardening-check "$root/usr/bin/tarvoss" "$root/usr/bin/tarvoss-cli" "$library"

# --- lintian: no errors; its warnings are shown -----------------------------
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
grep -v 'running with root privileges' "$work/lintian"
grep -E '^[EW]: ' "$work/lintian" | grep -v 'initial-upload-closes-no-bugs' | grep -q . &&
    fail "lintian reports errors or warnings"

# --- Manual pages ----------------------------------------------------------
for page in "$root"/usr/share/man/man1/*.1.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.err"
    [ -s "$work/man.err" ] && { fail "$(basename "$page") renders with warnings"; cat "$work/man.err"; }
    mandoc -T lint -W warning "$page" >"$work/mandoc" 2>&1 || { fail "$(basename "$page"): mandoc -T lint"; cat "$work/mandoc"; }
    # Every line fits an 80-column terminal, counting a wide character as two.
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | python3 -c '
import sys, unicodedata
wide = [line for line in sys.stdin.read().splitlines()
        if sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line) > 80]
print("\n".join(wide))
sys.exit(1 if wide else 0)' >"$work/wide" || { fail "$(basename "$page"): lines wider than 80 columns"; cat "$work/wide"; }
done
# Every option --help names, and no other, is in the page.
help_options=$("$root/usr/bin/tarvoss-cli" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
page_options=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/tarvoss-cli.1.gz" 2>/dev/null |
    sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ "$help_options" = "$page_options" ] ||
    { fail "--help and the manual page list different options"; diff <(echo "$help_options") <(echo "$page_options"); }

# --- Metadata for software centres and menus --------------------------------
appstreamcli validate --no-net --explain "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream" 2>&1 ||
    { fail "the AppStream metainfo is not valid"; cat "$work/appstream"; }
desktop-file-validate "$root/usr/share/applications/tarvoss.desktop" || fail "the desktop entry is not valid"
grep -q '^Keywords=.*HEX.*firmware.*binary.*flash' "$root/usr/share/applications/tarvoss.desktop" ||
    fail "the desktop entry lacks its keywords"

finish "tarvoss .deb"
