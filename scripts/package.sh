#!/usr/bin/env bash
# Builds both packages as a distribution would, from this source folder:
# OUT/deb/package/tarvoss_<version>-1_amd64.deb with Debian's hardening flags
# (dpkg-buildflags, hardening=+all) and OUT/zip/package/Tarvoss-<version>-win32.zip.
# Both are reproducible: SOURCE_DATE_EPOCH from the last commit, no build
# path in any binary, archive members sorted with fixed times and owners.
# usage: package.sh [OUT]   (default: build-package)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$src/build-package}")
"$src/scripts/install-deps.sh" build window win32 package
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || stat -c %Y "$src/CMakeLists.txt")}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Neither the source folder nor the build folder may reach a binary.
prefix_map="-ffile-prefix-map=$src=. -ffile-prefix-map=$out=."
flags() { (cd "$src" && dpkg-buildflags --get "$1"); }

cmake -S "$src" -B "$out/deb" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DTARVOSS_STATIC_LIBSTDCXX=OFF \
    "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS) $prefix_map" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$out/deb"
(cd "$out/deb" && cpack -G DEB >/dev/null)

cmake -S "$src" -B "$out/zip" -G Ninja --toolchain "$src/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTARVOSS_WITH_QT=OFF \
    -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_SHARED_LINKER_FLAGS=-static "-DCMAKE_CXX_FLAGS=$prefix_map" >/dev/null
cmake --build "$out/zip"
(cd "$out/zip" && cpack -G ZIP >/dev/null)

for package in "$out"/deb/package/*.deb "$out"/zip/package/*.zip; do
    "$src/scripts/normalize-package.sh" "$package"
    echo "$package"
done
