#!/usr/bin/env bash
# Cross-builds the 32-bit Windows binaries and runs every Windows test under
# Wine, headless: a private X server and a fresh Wine prefix per run, both
# taken down again however the run ends (scripts/wine-session.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build win32
cmake --preset win32-mingw >/dev/null
cmake --build --preset win32-mingw

# The end-to-end cases start from empty folders; the screenshots are this run's.
rm -rf build-win32/tests/win32/e2e build-win32/screenshots
scripts/wine-session.sh ctest --preset win32-mingw "$@"

# The cases keep BMP files, which Windows writes without help; PNG for people.
shopt -s nullglob
for bmp in build-win32/screenshots/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "test-win32: screenshots in build-win32/screenshots/"
