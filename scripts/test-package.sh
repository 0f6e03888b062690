#!/usr/bin/env bash
# Builds both packages and checks them as a user meets them: the .deb's
# contents, lintian and manual pages; the zip unpacked alone under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/package.sh >/dev/null
version=$(sed -n 's/^project(Tarvoss VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash tests/package/deb_check.sh "build/package/tarvoss_${version}-1_amd64.deb" tests/package/deb-files.txt samples/sample.hex
scripts/wine-session.sh bash tests/package/zip_check.sh "build-win32/package/Tarvoss-${version}-win32.zip" \
    samples/sample.hex build/bin/tarvoss-cli build-win32/bin/tarvoss_e2e.exe build-win32/screenshots/zip
