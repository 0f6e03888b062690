#!/usr/bin/env bash
# The desktop entry and the MIME type installed with the program: "Open
# with" offers Tarvoss for Intel HEX files and hands it the file.
# usage: desktop_entry_test.sh BUILD_DIR   (exit 77: desktop-file-utils or shared-mime-info missing)
set -euo pipefail
build=$1
for tool in desktop-file-validate update-mime-database; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
check() {
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
entry=$prefix/share/applications/tarvoss.desktop
check "the desktop entry is valid" desktop-file-validate "$entry"
check "it hands the program one file" grep -qx 'Exec=tarvoss -- %f' "$entry"
check "it opens Intel HEX files" grep -qx 'MimeType=application/x-ihex;' "$entry"
check "the program is installed where the entry runs it" test -x "$prefix/bin/tarvoss"

mime=$prefix/share/mime
check "the MIME type is installed" test -f "$mime/packages/tarvoss-ihex.xml"
update-mime-database "$mime" >/dev/null
for pattern in '*.hex' '*.ihex' '*.ihx'; do
    check "$pattern is application/x-ihex" grep -Fqx "50:application/x-ihex:$pattern" "$mime/globs2"
done
check "a kind of text/plain" grep -qx 'application/x-ihex text/plain' "$mime/subclasses"
exit $failed
