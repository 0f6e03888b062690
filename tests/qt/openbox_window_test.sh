#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), with a
# fresh home: driven by keys and clicks as a user drives it, and read back
# through the properties the window manager keeps. Leaves screenshots of the
# window, the dialog and both messages beside the test, for people to look
# at; nothing here depends on pixels. Then the window tests that need a
# window manager, through the real widgets.
# usage: openbox_window_test.sh TARVOSS QT_WINDOW_TEST SCREENSHOT_FOLDER   (exit 77: tools missing)
set -euo pipefail
program=$(realpath "$1") window_test=$(realpath "$2") shots=$3
for tool in Xvfb openbox xprop xwininfo xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid= openbox_pid= program_pid=
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

failed=0
ok() { echo "ok: $1"; }
bad() { echo "FAILED: $1"; failed=1; }
check() { if "$@"; then ok "$label"; else bad "$label"; fi; }
wait_for() {  # up to fifteen seconds: a condition that holds ends the wait at once
    for _ in $(seq 300); do "$@" && return 0; sleep 0.05; done
    return 1
}

# A home nobody has used: whatever the program keeps there shows up.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
    XDG_DATA_HOME=$work/home/.local/share XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
openbox_pid=$!
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start"; exit 1; }

# Under AddressSanitizer: libxkbcommon-x11 strndup()s keymap names that are
# not NUL-terminated, which the strict string checks take for an overflow;
# and what system libraries leak at exit is theirs.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/x11_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A file named like one of Qt's own options, to be named on the command line.
data=$work/data
mkdir -p "$data"
printf ':0400000001020304F2\r\n:00000001FF\r\n' >"$data/-qwindowtitle"
: >"$data/empty.hex"
mkdir -p "$shots"
rm -f "$shots"/openbox-*.png

window_id() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
active() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    printf '%d' "${id:-0}"
}
is_active() { [ "$(active)" = "$1" ]; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
state() { xprop -id "$1" _NET_WM_STATE WM_STATE; }
screenshot() { import -window root "$shots/openbox-$1.png" 2>/dev/null || echo "no screenshot: $1"; }
# Offered neither maximize nor resize (openbox offers minimize to every
# window of a normal or dialog type, whatever it asks), and asking for
# neither through the Motif hints, which other window managers honour.
no_maximize() { ! allowed "$1" | grep -q -E "MAXIMIZE|RESIZE"; }
motif_fixed() {  # functions without minimize (0x8) and maximize (0x10)
    local functions
    functions=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = 0x[0-9a-f]*, \(0x[0-9a-f]*\),.*/\1/p')
    [ -n "$functions" ] && (( (functions & 0x18) == 0 ))
}
not_hidden() { state "$1" | grep -q "window state: Normal" && ! state "$1" | grep -q "_NET_WM_STATE_HIDDEN\|MAXIMIZED"; }
# Once the window has finished a change the window manager asked for.
settled() { sleep 0.3; }

# --- The window --------------------------------------------------------------
(cd "$data" && exec "$program" -qwindowtitle Hello) >"$work/program.log" 2>&1 &
program_pid=$!
wait_for sh -c "xdotool search --onlyvisible --name '^Tarvoss Conversion\$' >/dev/null" \
    || { echo "the window never showed"; cat "$work/program.log"; exit 1; }
main=$(window_id "Tarvoss Conversion")
label="Qt's own option -qwindowtitle left the caption alone"; check true
properties=$(xprop -id "$main" _NET_WM_STATE _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS)
label="not in the taskbar"; check grep -q "_NET_WM_STATE_SKIP_TASKBAR" <<<"$properties"
label="a normal window, not a tool window"; check grep -q "_NET_WM_WINDOW_TYPE_NORMAL" <<<"$properties"
label="fixed size 378 x 101"
check grep -q "program specified maximum size: 378 by 101" <<<"$properties"
geometry=$(xwininfo -id "$main")
# Centred on the 1024 x 768 screen: (1024 - 378) / 2, (768 - 101) / 2.
label="centred"
check grep -q "Absolute upper-left X:  323" <<<"$geometry"
label="active when shown"; check wait_for is_active "$main"
label="the window offers no maximize or resize"; check no_maximize "$main"
label="the window's Motif hints ask for no minimize or maximize"; check motif_fixed "$main"
# The icon the window manager shows in the title bar and in its window list.
icon_sizes=$(xprop -id "$main" -notype _NET_WM_ICON | grep -oE 'Icon \([0-9]+ x [0-9]+\)' | sort -u | tr '\n' ' ')
label="the window carries its icon at 16, 32, 48 and 128 px (got: ${icon_sizes:-none})"
check sh -c "for s in 16 32 48 128; do echo '$icon_sizes' | grep -q \"Icon (\$s x \$s)\" || exit 1; done"
screenshot window

xdotool windowminimize "$main"
settled
label="a minimize is refused: the window stays normal and active"
check wait_for sh -c "xprop -id $main WM_STATE | grep -q 'window state: Normal' && [ \$(printf '%d' \$(xprop -root _NET_ACTIVE_WINDOW | awk '{ print \$NF }')) = $main ]"

# --- Convert the named file from the keyboard: Tab to the button, space ----
xdotool key Tab space
label="the success message"; check wait_for sh -c "xdotool search --onlyvisible --name '^提示\$' >/dev/null"
message=$(window_id "提示")
if [ -n "$message" ]; then
    label="the success message is active"; check wait_for is_active "$message"
    label="the success message offers no maximize or resize"; check no_maximize "$message"
    label="the success message's Motif hints ask for no minimize or maximize"; check motif_fixed "$message"
    screenshot message-box
    xdotool key Return
    label="active again after the success message"; check wait_for is_active "$main"
fi
label="the first argument was converted, as Qt did not take it for its option"
check cmp -s <(printf '\x01\x02\x03\x04') "$data/-qwindowt.bin"

# --- The dialog, opened by a click into the box ----------------------------
xdotool mousemove --window "$main" 60 30 click 1
label="the open-file dialog"; check wait_for sh -c "xdotool search --onlyvisible --name '^Open File\$' >/dev/null"
dialog=$(window_id "Open File")
if [ -n "$dialog" ]; then
    label="the dialog is active"; check wait_for is_active "$dialog"
    label="the dialog's Motif hints ask for no minimize or maximize"; check motif_fixed "$dialog"
    # A double click on the title bar, just above the dialog's own area,
    # maximizes in openbox: refused.
    corner=$(xwininfo -id "$dialog" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' ')
    read -r left top <<<"$corner"
    xdotool mousemove $((left + 60)) $((top - 8)) click --repeat 2 --delay 80 1
    settled
    label="a maximize of the dialog is refused"; check wait_for not_hidden "$dialog"
    screenshot open-file-dialog
    label="the dialog is active after the refused maximize"; check wait_for is_active "$dialog"
    xdotool type --delay 20 "$data/empty.hex"
    xdotool key Return
    label="active again after the dialog"; check wait_for is_active "$main"
fi

# --- Convert the empty file: the failure message ---------------------------
# The keys go to the window once it has taken the focus back (slow under a sanitizer).
settled
xdotool key Tab space
label="the failure message"; check wait_for sh -c "xdotool search --onlyvisible --name '^错误\$' >/dev/null"
message=$(window_id "错误")
if [ -n "$message" ]; then
    label="the failure message offers no maximize or resize"; check no_maximize "$message"
    label="the failure message's Motif hints ask for no minimize or maximize"; check motif_fixed "$message"
    screenshot message-box-failure
    xdotool key Return
    label="active again after the failure message"; check wait_for is_active "$main"
fi

# --- Closing ---------------------------------------------------------------
xdotool key alt+F4
label="Alt+F4 ends the program"; check wait_for sh -c "! kill -0 $program_pid 2>/dev/null"
kill -0 "$program_pid" 2>/dev/null && kill "$program_pid"
wait "$program_pid" 2>/dev/null && status=0 || status=$?
program_pid=
label="exit status 0"; check test "$status" = 0

# Nothing kept between runs: openbox's own log is all the home holds.
written=$(find "$HOME" "$XDG_RUNTIME_DIR" -type f ! -path "$XDG_CACHE_HOME/openbox/*")
label="no file written in the home or the runtime folder${written:+: $written}"; check test -z "$written"
# The failed conversion of empty.hex leaves nothing beside it.
label="nothing but the image written beside the HEX files"
check test "$(cd "$data" && ls -A | sort | tr '\n' ' ')" = "-qwindowt.bin -qwindowtitle empty.hex "

# --- Through the real widgets, under the window manager ---------------------
QT_QPA_PLATFORM=xcb "$window_test" noSelectionAfterConversion minimizeAndMaximizeRefused longPathShowsItsEnd \
    firstArgument >"$work/qt.log" 2>&1 && ok "the window tests under openbox" \
    || { bad "the window tests under openbox"; cat "$work/qt.log"; }

[ "$failed" -eq 0 ] && echo "screenshots: $shots/openbox-*.png"
exit $failed
