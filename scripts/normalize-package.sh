#!/usr/bin/env bash
# Rewrites a .deb or .zip so that only its contents decide its bytes: every
# member's time SOURCE_DATE_EPOCH, owner root, mode 0644 or 0755, members in
# name order.
# usage: SOURCE_DATE_EPOCH=N normalize-package.sh PACKAGE
set -euo pipefail
package=$(realpath "$1")
: "${SOURCE_DATE_EPOCH:?normalize-package.sh: SOURCE_DATE_EPOCH is not set}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

case "$package" in
    *.deb) dpkg-deb -R "$package" "$root" ;;
    *.zip) mkdir "$root" && (cd "$root" && cmake -E tar xf "$package") ;;
    *) echo "normalize-package.sh: neither .deb nor .zip: $package" >&2; exit 2 ;;
esac
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -perm /111 -exec chmod 0755 {} +
find "$root" -type f ! -perm /111 -exec chmod 0644 {} +
find "$root" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +

case "$package" in
    *.deb)
        # dpkg-deb sorts the members and clamps their times to SOURCE_DATE_EPOCH.
        dpkg-deb --root-owner-group -Zxz --build "$root" "$work/out.deb" >/dev/null
        mv "$work/out.deb" "$package"
        ;;
    *.zip)
        python3 - "$root" "$work/out.zip" <<'PYTHON'
import os, sys, time, zipfile
root, out = sys.argv[1], sys.argv[2]
# Zip times are local calendar times from 1980 on: the epoch's UTC date.
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for folder, folders, files in os.walk(root):
        folders.sort()
        for name in sorted(folders) + sorted(files):
            path = os.path.join(folder, name)
            member = os.path.relpath(path, root) + ("/" if os.path.isdir(path) else "")
            info = zipfile.ZipInfo(member, stamp)
            info.create_system = 3
            info.external_attr = (0o40755 if member.endswith("/") else
                                  0o100755 if os.access(path, os.X_OK) else 0o100644) << 16
            if member.endswith("/"):
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as source:
                    archive.writestr(info, source.read(), compresslevel=9)
PYTHON
        mv "$work/out.zip" "$package"
        ;;
esac
