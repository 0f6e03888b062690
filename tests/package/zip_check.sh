#!/usr/bin/env bash
# The Windows zip as a user meets it: unpacked into a fresh folder, it holds
# the three programs and two texts with CR LF line ends, and under Wine
# tarvoss-cli.exe converts from that folder alone and Tarvoss.exe through
# its window. Run inside scripts/wine-session.sh.
# usage: zip_check.sh ZIP SAMPLE.hex NATIVE_TARVOSS_CLI TARVOSS_E2E.exe SCREENSHOTS
set -uo pipefail
zip=$(realpath "$1") sample=$(realpath "$2") native=$(realpath "$3") e2e=$(realpath "$4") shots=$5
source "$(dirname "$0")/../cli/checks.sh"

cd "$work" || exit 1
cmake -E tar xf "$zip"
folder=$work/$(basename "$zip" .zip)
expect_text "what the zip holds" <(cd "$folder" && ls | sort) "LICENSE.txt
Plemondra.dll
README.txt
Tarvoss.exe
tarvoss-cli.exe"
for text in README.txt LICENSE.txt; do
    lines=$(wc -l <"$folder/$text")
    crlf=$(grep -c $'\r$' "$folder/$text")
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done

# From a folder of its own, with nothing else of the project's anywhere.
mkdir data
cp "$sample" data/sample.hex
"$native" -q data/sample.hex data/expected.bin
check "tarvoss-cli.exe from the unpacked folder" 0 bash -c 'cd data && wine "$1" -q sample.hex sample.bin' - "$folder/tarvoss-cli.exe"
cmp -s data/sample.bin data/expected.bin || fail "tarvoss-cli.exe's image differs from tarvoss-cli's"

# The window: the end-to-end conversion case, on the unpacked Tarvoss.exe.
mkdir -p "$shots"
check "Tarvoss.exe from the unpacked folder converts through its window" 0 \
    wine "$e2e" --gtest_filter=E2E.Convert "--programs=Z:$folder" "--work=Z:$work/e2e" "--shots=Z:$(realpath "$shots")"
grep -q "\[  PASSED  \] 1 test" "$work/out" || { fail "the window case did not run"; cat "$work/out"; }

finish "Tarvoss zip"
