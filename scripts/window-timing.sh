#!/usr/bin/env bash
# Times converting the 20 MB benchmark input in each window against a whole
# run of the command-line tool on the same file, side by side: Tarvoss.exe
# against tarvoss-cli.exe under the same Wine, the Qt window against
# tarvoss-cli on Linux. Runs interleaved; medians, fastest runs and ratios.
# The window's time runs from the click on Convert to its message box, the
# command line's from process start to exit. Both windows run on the same
# private X server.
# usage: scripts/window-timing.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

scripts/install-deps.sh build window win32
cmake --preset linux >/dev/null
cmake --build --preset linux --target all window_timing >/dev/null
cmake --preset win32-mingw >/dev/null
cmake --build --preset win32-mingw --target all tarvoss_window_timing >/dev/null

timing=$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-timing.XXXXXX")
trap 'rm -rf "$timing"' EXIT
# The benchmarks' own input: a 64 KiB image in 16-byte records, then
# extended-address records that change nothing, up to 20 MB.
build/bin/tarvoss-test-input padded 20000000 "$timing/bench.hex"

measure() {
    # Linux: tarvoss-cli by the shell's clock, the window by its own.
    local TIMEFORMAT=%R
    for ((run = 0; run < runs; ++run)); do
        rm -f "$timing"/*.bin*
        { time build/bin/tarvoss-cli -q "$timing/bench.hex" "$timing/cli.bin" >/dev/null 2>&1; } 2>>"$timing/linux-cli"
        rm -f "$timing"/*.bin*
        timeout 120 build/bin/window_timing "$timing/bench.hex" 2>/dev/null >"$timing/qt.log"
        awk '{ print $2 }' "$timing/qt.log" >>"$timing/linux-window"
        awk '{ print $1 }' "$timing/qt.log" >>"$timing/linux-converted"
    done
    # Wine: both from one Windows program, so both clocks are the same.
    timeout 600 wine build-win32/bin/tarvoss_window_timing.exe "Z:$timing/bench.hex" "$runs" >"$timing/wine.log" 2>/dev/null
    awk '$1 == "cli" { print $2 }' "$timing/wine.log" >"$timing/wine-cli"
    awk '$1 == "window" { print $2 }' "$timing/wine.log" >"$timing/wine-window"
    awk '$1 == "window" { print $3 }' "$timing/wine.log" >"$timing/wine-converted"
}
export -f measure
export timing runs
scripts/wine-session.sh bash -c measure

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fastest() { sort -n "$1" | head -n 1; }
for series in wine-cli wine-window wine-converted linux-cli linux-window linux-converted; do
    [ "$(wc -l <"$timing/$series")" -eq "$runs" ] || { echo "window-timing: $series has not $runs runs" >&2; exit 1; }
done

echo "input: $(stat -c %s "$timing/bench.hex") bytes, $(wc -l <"$timing/bench.hex") lines; $runs runs each; seconds, median (fastest)"
printf '%-40s %-20s %-20s\n' "" "Wine" "Linux"
printf '%-40s %-20s %-20s\n' "command line, whole run" \
    "$(median "$timing/wine-cli") ($(fastest "$timing/wine-cli"))" "$(median "$timing/linux-cli") ($(fastest "$timing/linux-cli"))"
printf '%-40s %-20s %-20s\n' "window, Convert to the message box" \
    "$(median "$timing/wine-window") ($(fastest "$timing/wine-window"))" \
    "$(median "$timing/linux-window") ($(fastest "$timing/linux-window"))"
printf '%-40s %-20s %-20s\n' "window, Convert to the bar hidden" \
    "$(median "$timing/wine-converted") ($(fastest "$timing/wine-converted"))" \
    "$(median "$timing/linux-converted") ($(fastest "$timing/linux-converted"))"
awk -v wc="$(median "$timing/wine-cli")" -v ww="$(median "$timing/wine-window")" \
    -v lc="$(median "$timing/linux-cli")" -v lw="$(median "$timing/linux-window")" 'BEGIN {
    printf "%-40s %-20.2f %-20.2f\n", "ratio window / command line (medians)", ww / wc, lw / lc
    printf "target under Wine: 1.30 or less: %s\n", (ww / wc <= 1.30) ? "met" : "NOT met" }'
