#!/usr/bin/env bash
# Cross-builds the 32-bit Windows binaries and runs every Windows test under
# Wine, headless: a private X server and a fresh Wine prefix per run, both
# taken down again however the run ends.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build win32
cmake --preset win32-mingw >/dev/null
cmake --build --preset win32-mingw

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-win32.XXXXXX")
xvfb_pid=
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

cleanup() {
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a condition every 50 ms until a deadline in seconds.
wait_for() {
    local seconds=$1; shift
    local tries=$((seconds * 20))
    until "$@"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then return 1; fi
        sleep 0.05
    done
}

Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for 20 test -s "$work/display"; then
    echo "test-win32: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A persistent server first, so no wine call starts a background server that
# keeps the pipes of this script open.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$work/wineboot.log" 2>&1

# No window manager under Xvfb: unmanaged windows; crashes print instead of
# asking; Wine's own fonts, and a Chinese font linked behind Tahoma.
cat >"$work/settings.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts]
"Path"="Z:\\usr\\share\\wine\\fonts"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
"Tahoma Bold"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
REG
wine regedit /S "$(winepath -w "$work/settings.reg" 2>/dev/null)" >"$work/regedit.log" 2>&1
ctest --preset win32-mingw
