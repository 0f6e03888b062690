#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), with a
# fresh home: driven by keys and clicks as a user drives it, and read back
# through the properties the window manager keeps. Leaves screenshots of the
# window, the dialog and both messages beside the test, for people to look
# at; nothing here depends on pixels. Then the window tests that need a
# window manager, through the real widgets.
# Then drops from a separate X client speaking XDND (our xdnd_source), a
# relative name with the dialog looking elsewhere, a name that is no
# UTF-8, and the signals that end a session, each during a conversion.
# usage: openbox_window_test.sh TARVOSS QT_WINDOW_TEST SCREENSHOT_FOLDER XDND_SOURCE BENCH_INPUT
#        (exit 77: tools missing)
set -euo pipefail
program=$(realpath "$1") window_test=$(realpath "$2") shots=$3 xdnd=$(realpath "$4") make_input=$(realpath "$5")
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
# openbox offers full screen and draws a maximize button on every normal
# window, whatever its hints ask: both are turned back too.
if command -v wmctrl >/dev/null; then
    wmctrl -i -r "$main" -b add,fullscreen
    settled
    label="full screen is refused: back to normal"; check wait_for not_hidden "$main"
    label="full screen is refused: the size stays"; check sh -c "xwininfo -id $main | grep -q 'Width: 378'"
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    settled
    label="a maximize is refused"; check wait_for not_hidden "$main"
    label="a maximize is refused: the size stays"; check sh -c "xwininfo -id $main | grep -q 'Width: 378'"
fi

# --- Convert the named file from the keyboard: Tab to the button, Enter ----
xdotool key Tab Return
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
label="Enter on the focused Convert converted the first argument, as Qt did not take it for its option"
check cmp -s <(printf '\x01\x02\x03\x04') "$data/-qwindowt.bin"
# Convert keeps the focus: the main Return and the keypad's Enter press it again.
for key in Return KP_Enter; do
    settled
    xdotool key "$key"
    label="$key on the focused Convert converts again"; check wait_for sh -c "xdotool search --onlyvisible --name '^提示\$' >/dev/null"
    xdotool key Return
    label="active again after the message ($key)"; check wait_for is_active "$main"
done
label="the main Return and the keypad's Enter each made an image, the earlier ones in backups"
check sh -c "[ \$(ls '$data' | grep -c '^-qwindowt\.bin.*\.BAK\$') = 2 ]"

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
label="nothing but the images written beside the HEX files"
check test "$(cd "$data" && ls -A | grep -v '^-qwindowt\.bin.*\.BAK$' | sort | tr '\n' ' ')" = "-qwindowt.bin -qwindowtitle empty.hex "

# --- Through the real widgets, under the window manager ---------------------
QT_QPA_PLATFORM=xcb "$window_test" noSelectionAfterConversion minimizeAndMaximizeRefused longPathShowsItsEnd \
    firstArgument enterInTheBoxDoesNothing dialogColumnsReadable >"$work/qt.log" 2>&1 \
    && ok "the window tests under openbox" || { bad "the window tests under openbox"; cat "$work/qt.log"; }

# --- A program of its own for each of what follows ------------------------
start_window() {  # folder, arguments...: the window up and active (under a file-size limit of $size_limit blocks, if set)
    local folder=$1; shift
    # SIGINT as a terminal's Ctrl+C finds it, not ignored as in a background job.
    (cd "$folder" && ulimit -f "${size_limit:-unlimited}" && exec env --default-signal=INT "$program" "$@") \
        >"$work/program.log" 2>&1 &
    program_pid=$!
    wait_for sh -c "xdotool search --onlyvisible --name '^Tarvoss Conversion\$' >/dev/null" \
        || { bad "the window never showed"; cat "$work/program.log"; return 1; }
    main=$(window_id "Tarvoss Conversion")
    wait_for is_active "$main" || true
    settled
}
stop_window() {
    if kill -0 "$program_pid" 2>/dev/null; then
        wait_for is_active "$main" || true
        xdotool key alt+F4 || true
    fi
    wait_for sh -c "! kill -0 $program_pid 2>/dev/null" || kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null && status=0 || status=$?
    program_pid=
}
press_convert() { xdotool mousemove --window "$main" 328 28 click 1; }
convert_and_read_message() {  # clicks Convert; prints the message's title once it is closed again
    press_convert
    wait_for sh -c "xdotool search --onlyvisible --name '^(提示|错误)\$' >/dev/null" || { echo none; return; }
    local id
    id=$(xdotool search --onlyvisible --name '^(提示|错误)$' | head -n 1)
    wait_for is_active "$id" || true
    xdotool getwindowname "$id"
    xdotool key Return
    wait_for is_active "$main" || true
    settled
}
middle_of() {  # window: root coordinates of a point inside it, over the box
    local geometry
    geometry=$(xwininfo -id "$1")
    echo "$(($(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry") + 100)) $(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry") + 30))"
}
drag() {  # URI...: dropped on the window from another client; prints accepted or refused
    local x y
    read -r x y <<<"$(middle_of "$main")"
    "$xdnd" "$main" "$x" "$y" "$@" | head -n 1
}

# --- Real drops from another X client -------------------------------------
drops=$work/drops
mkdir -p "$drops/folder"
printf ':0400000001020304F2\r\n:00000001FF\r\n' >"$drops/good.hex"
printf ':0400000001020304F3\r\n:00000001FF\r\n' >"$drops/bad.hex"
printf ':02000000AABB99\r\n:00000001FF\r\n' >"$drops/second.hex"
latin1=$(printf 'caf\xe9.hex')
cp "$drops/good.hex" "$drops/$latin1"
start_window "$drops"
# Each drop as the user makes it, one after the other; the window must live through them all.
label="a drop of a file is taken"; check test "$(drag "file://$drops/good.hex")" = accepted
label="the dropped file converts"; check test "$(convert_and_read_message)" = 提示
label="the dropped file's image"; check cmp -s "$drops/good.bin" <(printf '\x01\x02\x03\x04')
label="a drop of a corrupt file is taken"; check test "$(drag "file://$drops/bad.hex")" = accepted
label="the corrupt file fails"; check test "$(convert_and_read_message)" = 错误
label="a folder is refused while it is dragged"; check test "$(drag "file://$drops/folder")" = refused
label="a web address is refused while it is dragged"; check test "$(drag "https://example.com/app.hex")" = refused
label="two files: taken"; check test "$(drag "file://$drops/second.hex" "file://$drops/good.hex")" = accepted
label="two files: the first converts"; check test "$(convert_and_read_message)" = 提示
label="two files: the first's image"; check cmp -s "$drops/second.bin" <(printf '\xaa\xbb')
label="a name that is no UTF-8 is taken"; check test "$(drag "file://$drops/caf%E9.hex")" = accepted
label="a name that is no UTF-8 converts"; check test "$(convert_and_read_message)" = 提示
label="a name that is no UTF-8: its image beside it, byte for byte"
check cmp -s "$drops/$(printf 'caf\xe9.bin')" <(printf '\x01\x02\x03\x04')
label="the window lived through every drop"; check kill -0 "$program_pid"
screenshot drops
stop_window
label="after the drops, exit status 0"; check test "$status" = 0
label="nothing but the images beside the dropped files"
check test "$(cd "$drops" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = "$(printf 'bad.hex caf\xe9.bin caf\xe9.hex folder good.bin good.hex second.bin second.hex ')"

# --- A name that is no UTF-8 on the command line --------------------------
rm -f "$drops/$(printf 'caf\xe9.bin')"
start_window "$drops" "$latin1"
label="a command-line name that is no UTF-8 converts"; check test "$(convert_and_read_message)" = 提示
label="its image beside it, byte for byte"; check cmp -s "$drops/$(printf 'caf\xe9.bin')" <(printf '\x01\x02\x03\x04')
stop_window

# --- A relative name, and the dialog looking into another folder ----------
start=$work/start elsewhere=$work/elsewhere
mkdir -p "$start" "$elsewhere"
cp "$drops/good.hex" "$start/s.hex"
cp "$drops/second.hex" "$elsewhere/s.hex"
echo "an image of its own" >"$elsewhere/s.bin"
start_window "$start" s.hex
xdotool mousemove --window "$main" 60 30 click 1
if wait_for sh -c "xdotool search --onlyvisible --name '^Open File\$' >/dev/null"; then
    dialog=$(window_id "Open File")
    wait_for is_active "$dialog" || true
    # Into the other folder, then Cancel.
    xdotool type --delay 20 "$elsewhere/"
    xdotool key Return
    settled
    screenshot dialog-elsewhere
    # The first Escape may only close the name's completion list.
    for _ in 1 2 3; do
        xdotool key Escape
        wait_for_briefly() { for _ in $(seq 20); do "$@" && return 0; sleep 0.05; done; return 1; }
        wait_for_briefly sh -c "! xdotool search --onlyvisible --name '^Open File\$' >/dev/null" && break
    done
    wait_for is_active "$main" || true
fi
label="the dialog leaves the current folder where the program started"
check test "$(readlink "/proc/$program_pid/cwd")" = "$start"
label="the relative name converts"; check test "$(convert_and_read_message)" = 提示
label="the start folder's file was converted"; check cmp -s "$start/s.bin" <(printf '\x01\x02\x03\x04')
label="the other folder was not touched"
check test "$(cd "$elsewhere" && ls -A | tr '\n' ' ')/$(cat "$elsewhere/s.bin")" = "s.bin s.hex /an image of its own"
stop_window

# --- A file-size limit: the write fails, the program lives on -------------
limited=$work/limited
mkdir -p "$limited"
awk 'BEGIN { for (a = 0; a < 65536; a += 16) { s = 16 + int(a / 256) + a % 256; printf ":10%04X00", a
    for (k = 0; k < 16; k++) printf "00"; printf "%02X\r\n", (256 - s % 256) % 256 } print ":00000001FF\r" }' >"$limited/big.hex"
echo "the earlier image" >"$limited/big.bin"
size_limit=20 start_window "$limited" big.hex
label="under a file-size limit the conversion fails"; check test "$(convert_and_read_message)" = 错误
label="under a file-size limit the program lives on"; check kill -0 "$program_pid"
stop_window
label="under a file-size limit the folder is as it was"
check test "$(cat "$limited/big.bin")/$(ls "$limited" | tr '\n' ' ')" = "the earlier image/big.bin big.hex "

# --- Signals during a conversion ------------------------------------------
signals=$work/signals
mkdir -p "$signals"
"$make_input" padded 300000000 "$signals/big.hex" >/dev/null
unfinished() { compgen -G "$signals/tarvoss-*" >/dev/null; }
for signal in TERM INT HUP; do
    echo "the earlier image" >"$signals/big.bin"
    start_window "$signals" big.hex
    press_convert
    wait_for unfinished || true
    kill -s "$signal" "$program_pid"
    wait_for sh -c "! kill -0 $program_pid 2>/dev/null" || kill -KILL "$program_pid"
    wait "$program_pid" 2>/dev/null && status=0 || status=$?
    program_pid=
    label="SIG$signal during a conversion: the program dies of it (status $status)"
    check test "$status" = $((128 + $(kill -l "$signal")))
    label="SIG$signal during a conversion: no temporary file left"
    check sh -c "! ls '$signals' | grep -q '^tarvoss-'"
    label="SIG$signal during a conversion: the earlier image under its name, no backup"
    check test "$(cat "$signals/big.bin")/$(ls "$signals" | tr '\n' ' ')" = "the earlier image/big.bin big.hex "
done

[ "$failed" -eq 0 ] && echo "screenshots: $shots/openbox-*.png"
exit $failed
