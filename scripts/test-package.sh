#!/usr/bin/env bash
# Builds both packages twice, from two clones of the last commit in two
# folders, one after the other, and checks that they are the same bytes;
# then checks the first as a user meets it: the .deb's contents, hardening,
# lintian, manual pages and metadata; the zip unpacked alone under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh build window win32 package
version=$(sed -n 's/^project(Tarvoss VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for side in first second; do
    git clone -q --no-hardlinks "$root" "$work/$side"
    "$work/$side/scripts/package.sh" "$work/$side/build-package" >"$work/$side.log" 2>&1 ||
        { cat "$work/$side.log"; exit 1; }
    sleep 1  # the second build at another time
done
bash tests/package/reproducible_check.sh "$work/first" "$work/second" "$version"

deb=$work/first/build-package/deb/package/tarvoss_${version}-1_amd64.deb
zip=$work/first/build-package/zip/package/Tarvoss-${version}-win32.zip
bash tests/package/deb_check.sh "$deb" tests/package/deb-files.txt samples/sample.hex
# The zip beside the programs the Windows checks compare it with.
cmake --preset linux >/dev/null && cmake --build --preset linux --target tarvoss-cli >/dev/null
cmake --preset win32-mingw >/dev/null && cmake --build --preset win32-mingw --target tarvoss_e2e >/dev/null
scripts/wine-session.sh bash tests/package/zip_check.sh "$zip" \
    samples/sample.hex build/bin/tarvoss-cli build-win32/bin/tarvoss_e2e.exe build-win32/screenshots/zip
mkdir -p build-package
cp "$deb" "$zip" build-package/
