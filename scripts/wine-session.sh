#!/usr/bin/env bash
# Runs a command with a private X server and a fresh Wine prefix, both taken
# down again however the run ends. The command sees DISPLAY, WINEPREFIX and
# TARVOSS_WINE_WORK (a scratch folder removed afterwards).
# usage: scripts/wine-session.sh COMMAND...
set -euo pipefail

session_work=$(mktemp -d "${TMPDIR:-/tmp}/tarvoss-wine.XXXXXX")
session_xvfb_pid=
export WINEPREFIX=$session_work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TARVOSS_WINE_WORK=$session_work

cleanup() {
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "$session_xvfb_pid" ]; then kill "$session_xvfb_pid" 2>/dev/null || true; wait "$session_xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$session_work"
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

Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$session_work/display" 2>"$session_work/xvfb.log" &
session_xvfb_pid=$!
if ! wait_for 20 test -s "$session_work/display"; then
    echo "wine-session: Xvfb did not start" >&2; cat "$session_work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$session_work/display")"

# A persistent server first, so no wine call starts a background server that
# keeps the pipes of this script open.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$session_work/wineboot.log" 2>&1

# No window manager under Xvfb: unmanaged windows; a crash prints instead of
# asking; Wine's own fonts, and a Chinese font linked behind Tahoma for the
# messages and their bold titles.
setting() { wine reg add "$@" /f >>"$session_work/settings.log" 2>&1; }
setting 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
setting 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
setting 'HKCU\Software\Wine\Fonts' /v Path /d 'Z:\usr\share\wine\fonts'
for face in Tahoma 'Tahoma Bold'; do
    setting 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei'
done

# Wine closes the desktop a moment after the last program with a window
# ends, and opening it again holds the next program's first window for up to
# ten seconds: one windowless program keeps it open for the whole session.
keeper=$(dirname "$0")/../build-win32/bin/tarvoss_desktop_keeper.exe
if [ -f "$keeper" ]; then wine "$keeper" >/dev/null 2>&1 & fi

"$@"
