#!/usr/bin/env bash
# Tarvoss.exe under a real window manager: Wine in its managed mode (its
# default on a desktop) with openbox on a private X server and a prefix of
# its own. The window refuses the manager's minimize, maximize and full
# screen as the Linux window does; it is active again after the dialog, the
# create prompt and the message, so the keys reach it; drops from another X
# client (our xdnd_source, as a file manager makes them) are taken or
# refused while dragged; a relative name is taken in the start folder.
# usage: window_manager_test.sh WINE TARVOSS_EXE XDND_SOURCE   (exit 77: tools missing)
set -uo pipefail
wine=$1 exe=$(realpath "$2") xdnd=$3
for tool in Xvfb openbox xprop xwininfo xdotool wmctrl wineserver; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
[ -x "$xdnd" ] || { echo "no native xdnd_source at $xdnd (build the Linux tree first): skipped"; exit 77; }

work=$(mktemp -d)
xvfb_pid= openbox_pid= program_pid=
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

failed=0
check() { if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi; }
wait_for() { for _ in $(seq 300); do "$@" && return 0; sleep 0.05; done; return 1; }
settled() { sleep 0.5; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
openbox_pid=$!
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start"; exit 1; }
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$work/wineboot.log" 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1

active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')"; }
is_active() { [ "$(active)" = "$1" ]; }
window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
state_of() { xprop -id "$1" WM_STATE _NET_WM_STATE; }
normal() { state_of "$1" | grep -q "window state: Normal" && ! state_of "$1" | grep -q -E "HIDDEN|FULLSCREEN|MAXIMIZED"; }
decorated_inside_screen() {
    local y
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    [ "$y" -gt 10 ]
}
message_appears() { wait_for sh -c "xdotool search --onlyvisible --name '^(提示|错误)\$' >/dev/null"; }
message_title() { xdotool getwindowname "$(xdotool search --onlyvisible --name '^(提示|错误)$' | head -n 1)"; }
drag() {  # URI...: prints accepted or refused
    local geometry x y
    geometry=$(xwininfo -id "$main")
    x=$(($(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry") + 100))
    y=$(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry") + 30))
    "$xdnd" "$main" "$x" "$y" "$@" | head -n 1
}
press_convert() { xdotool mousemove --window "$main" 328 28 click 1; }

start=$work/start elsewhere=$work/elsewhere drops=$work/drops
mkdir -p "$start" "$elsewhere" "$drops/folder"
printf ':0400000001020304F2\r\n:00000001FF\r\n' >"$start/s.hex"
printf ':02000000AABB99\r\n:00000001FF\r\n' >"$elsewhere/s.hex"
echo "someone else's image" >"$elsewhere/s.bin"
cp "$elsewhere/s.hex" "$drops/second.hex"
cp "$start/s.hex" "$drops/good.hex"

(cd "$start" && exec "$wine" "$exe" s.hex) >"$work/program.log" 2>&1 &
program_pid=$!
wait_for sh -c "xdotool search --onlyvisible --name '^Tarvoss Conversion\$' >/dev/null" || { echo "no window"; exit 1; }
main=$(window_id "Tarvoss Conversion")
check "active when shown" wait_for is_active "$main"

# --- The manager's minimize, full screen and maximize, refused ---------------
xdotool windowminimize "$main"
settled
check "a minimize is refused: normal and active again" wait_for sh -c "$(declare -f state_of normal active is_active); normal $main && is_active $main"
wmctrl -i -r "$main" -b add,fullscreen
settled
check "full screen is refused: normal, framed, inside the screen" wait_for sh -c "$(declare -f state_of normal decorated_inside_screen); normal $main && decorated_inside_screen $main"
wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
settled
check "a maximize is refused" wait_for sh -c "$(declare -f state_of normal); normal $main"
import -window root "$work/refused.png" 2>/dev/null

# --- Active after the create prompt: the keys reach the window ---------------
wait_for is_active "$main"
xdotool mousemove --window "$main" 60 30 click 1
if wait_for sh -c "xdotool search --onlyvisible --name '^Open File\$' >/dev/null"; then
    settled
    xdotool type --delay 20 "new.hex"
    xdotool key Return
    settled
    xdotool key Return   # Yes: take the name that does not exist
fi
check "active again after the create prompt and the dialog" wait_for is_active "$main"
# The keys now go to the window: the box's text replaced, Convert pressed by Enter.
xdotool key ctrl+a
xdotool type --delay 20 "s.hex"
xdotool key Tab Return
check "keys reached the window: the typed relative name converted" message_appears
check "the success message" test "$(message_title)" = 提示
xdotool key Return
check "active again after the message" wait_for is_active "$main"
check "the start folder's file was converted" cmp -s "$start/s.bin" <(printf '\x01\x02\x03\x04')
check "the other folder was not touched" test "$(cat "$elsewhere/s.bin")" = "someone else's image"

# --- Drops from another X client -------------------------------------------
check "a folder is refused while dragged" test "$(drag "file://$drops/folder")" = refused
check "a file is taken" test "$(drag "file://$drops/good.hex")" = accepted
check "two files: taken" test "$(drag "file://$drops/second.hex" "file://$drops/good.hex")" = accepted
settled
press_convert
check "two files: the first converts" message_appears
xdotool key Return
check "two files: the first's image" cmp -s "$drops/second.bin" <(printf '\xaa\xbb')
check "the program lived through it all" kill -0 "$program_pid"

wait_for is_active "$main"
xdotool key alt+F4
wait_for sh -c "! kill -0 $program_pid 2>/dev/null" || kill "$program_pid"
wait "$program_pid" 2>/dev/null && status=0 || status=$?
program_pid=
check "closed with exit status 0" test "$status" = 0
[ "$failed" -eq 0 ] && echo "window manager: all checks passed"
exit "$failed"
