#!/usr/bin/env bash
# Builds a manual page: its roff source with the README's section on what is
# left on disk put in at the line `.\" README: <heading>`, so both say one text.
# usage: man-page.sh SOURCE.1 README.md OUTPUT.1
set -euo pipefail
source=$1 readme=$2 output=$3

section() {  # heading: the section's body, up to the next heading
    awk -v heading="$1" '
        /^#+ / { inside = (substr($0, index($0, " ") + 1) == heading); next }
        inside' "$readme"
}

{
    while IFS= read -r line; do
        case "$line" in
            '.\" README: '*)
                heading=${line#'.\" README: '}
                body=$(section "$heading")
                [ -n "$body" ] || { echo "man-page.sh: no section \"$heading\" in $readme" >&2; exit 1; }
                # go-md2man turns the Markdown into roff; its own title lines are not wanted here.
                printf '%s\n' "$body" | go-md2man | sed -e '/^\.nh$/d' -e '/^\.TH /d'
                ;;
            *) printf '%s\n' "$line" ;;
        esac
    done <"$source"
} >"$output.tmp"
mv "$output.tmp" "$output"
