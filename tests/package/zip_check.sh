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

# The users' README, not the developers'.
for topic in Tarvoss.exe tarvoss-cli Plemondra.dll 'drop a HEX file on Tarvoss.exe' --extended --split MIT; do
    grep -qF -- "$topic" "$folder/README.txt" || fail "README.txt does not tell of $topic"
done
grep -q 'make test' "$folder/README.txt" && fail "README.txt is the developers' README"

# Every binary says what it is, by whom, and one version; the programs tell
# Windows which versions they were made for, so that no shims are applied.
version=$(basename "$zip" .zip | sed 's/^Tarvoss-//; s/-win32$//')
for binary in Tarvoss.exe tarvoss-cli.exe Plemondra.dll; do
    info=$(wrestool -x --raw -t 16 "$folder/$binary" 2>/dev/null | tr -d '\0')
    for field in CompanyName "The Tarvoss developers" LegalCopyright FileVersion ProductVersion "$version" \
        OriginalFilename "$binary"; do
        grep -qF -- "$field" <<<"$info" || fail "$binary: no $field in its version resource"
    done
done
for binary in Tarvoss.exe tarvoss-cli.exe; do
    manifest=$(wrestool -x --raw -t 24 "$folder/$binary" 2>/dev/null)
    for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
        1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
        grep -qi "supportedOS Id=\"{$os}\"" <<<"$manifest" || fail "$binary: its manifest lacks supportedOS $os"
    done
    grep -q '<longPathAware [^>]*>true</longPathAware>' <<<"$manifest" || fail "$binary: its manifest is not longPathAware"
done
wrestool -x --raw -t 24 "$folder/Tarvoss.exe" | grep -q 'Microsoft.Windows.Common-Controls' ||
    fail "Tarvoss.exe: its manifest lost Common Controls 6"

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
