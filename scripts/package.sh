#!/usr/bin/env bash
# Builds both packages: tarvoss_<version>-1_amd64.deb in build/package and
# Tarvoss-<version>-win32.zip in build-win32/package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build window win32 package
cmake --preset linux >/dev/null
cmake --build --preset linux
(cd build && cpack -G DEB >/dev/null)
cmake --preset win32-mingw >/dev/null
cmake --build --preset win32-mingw
(cd build-win32 && cpack -G ZIP >/dev/null)
ls build/package/*.deb build-win32/package/*.zip
