#!/usr/bin/env bash
# Two builds of one commit from two folders at two times: the same .deb and
# the same zip, bit for bit, and neither folder's path anywhere inside them.
# usage: reproducible_check.sh FIRST_CLONE SECOND_CLONE VERSION
set -uo pipefail
first=$1 second=$2 version=$3
source "$(dirname "$0")/../cli/checks.sh"

for package in deb/package/tarvoss_${version}-1_amd64.deb zip/package/Tarvoss-${version}-win32.zip; do
    a=$first/build-package/$package b=$second/build-package/$package
    sha256sum "$a" "$b" | sed "s|$first/||; s|$second/||"
    cmp -s "$a" "$b" || fail "$(basename "$package") differs between the two builds"
    # What is inside, unpacked, must not name either folder nor the build's date.
    unpacked=$work/$(basename "$package")
    mkdir -p "$unpacked"
    case "$package" in
        *.deb) dpkg-deb -x "$a" "$unpacked" && find "$unpacked" -name '*.gz' -exec gunzip -k {} + ;;
        *.zip) (cd "$unpacked" && cmake -E tar xf "$a") ;;
    esac
    for folder in "$first" "$second"; do
        grep -rl --binary-files=text -F "$folder" "$unpacked" && fail "$(basename "$package") names $folder"
    done
    built=$(LC_ALL=C date -u '+%b %e %Y')  # what __DATE__ would leave
    grep -rl --binary-files=text -F "$built" "$unpacked" && fail "$(basename "$package") holds the build's date"
done

finish "two builds"
