#!/usr/bin/env bash
# The window on a real X server (Xvfb): kept off the taskbar, fixed size,
# a normal window type. Leaves a screenshot beside the test for people to
# look at; nothing here depends on pixels.
# usage: x11_window_test.sh TARVOSS SCREENSHOT   (exit 77: no Xvfb here)
set -euo pipefail
program=$1 screenshot=$2
command -v Xvfb >/dev/null && command -v xprop >/dev/null || { echo "Xvfb or xprop missing: skipped"; exit 77; }

work=$(mktemp -d)
xvfb_pid= program_pid=
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for() {  # up to ten seconds
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}
wait_for test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# Under AddressSanitizer: libxkbcommon-x11 strndup()s keymap names that are
# not NUL-terminated, which the strict string checks take for an overflow.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
"$program" 2>"$work/program.log" &
program_pid=$!
# Qt maps the window after setting its states: once mapped, they are all there.
mapped() { xwininfo -name "Tarvoss Conversion" 2>/dev/null | grep -q "Map State: IsViewable"; }
wait_for mapped || { echo "the window never showed"; cat "$work/program.log"; exit 1; }

properties=$(xprop -name "Tarvoss Conversion" _NET_WM_STATE _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS)
echo "$properties"
failed=0
check() {
    if grep -q -- "$1" <<<"$properties"; then echo "ok: $2"; else echo "FAILED: $2"; failed=1; fi
}
check "_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_SKIP_TASKBAR" "not in the taskbar"
check "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" "a normal window, not a tool window"
check "program specified minimum size: 378 by 101" "minimum size 378 x 101"
check "program specified maximum size: 378 by 101" "maximum size 378 x 101"
geometry=$(xwininfo -name "Tarvoss Conversion")
# Centred on the 1024 x 768 screen: (1024 - 378) / 2, (768 - 101) / 2.
grep -q "Absolute upper-left X:  323" <<<"$geometry" && grep -q "Absolute upper-left Y:  33[34]" <<<"$geometry" \
    && echo "ok: centred" || { echo "FAILED: centred"; echo "$geometry"; failed=1; }
if command -v import >/dev/null; then import -window root "$screenshot" && echo "screenshot: $screenshot"; fi
exit $failed
