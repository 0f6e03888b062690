#!/usr/bin/env bash
# tarvoss-cli.exe in a Windows console as a user's terminal shows it: a
# terminal multiplexer drives Wine's cmd, and the screen is read back, not
# a pipe. Chinese messages and names under the code pages 437, 65001 and
# 936, no trace of the progress bar after the last message, and redirected
# output that stays UTF-8 bytes.
# usage: console_test.sh WINE TARVOSS_CLI_EXE WORK_FOLDER
set -uo pipefail
wine=$1 cli=$2 work=$3
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
command -v tmux >/dev/null || { echo "console_test: no tmux, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$cli" "$(dirname "$cli")/Plemondra.dll" .

# Enough lines that the bar is drawn at many percentages.
awk 'BEGIN { for (i = 0; i < 4096; i++) {
    sum = (1 + int(i / 256) + i % 256 + 90) % 256
    printf ":01%04X005A%02X\r\n", i, (256 - sum) % 256 }
    print ":00000001FF\r" }' >样例.hex

socket=tarvoss-console-$$
screen() { tmux -L "$socket" capture-pane -p -J -S - ; }
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; }
trap cleanup EXIT
# Types a line into the console and waits, with no clock but a generous
# deadline, until the marker echoed after it shows.
marker=0
type_line() {  # command line
    marker=$((marker + 1))
    tmux -L "$socket" send-keys -l "$1 & echo done-$marker" && tmux -L "$socket" send-keys Enter
    local tries=1200
    until screen | grep -qx "done-$marker"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { fail "\"$1\" did not finish"; screen; return 1; }
        sleep 0.1
    done
}

tmux -L "$socket" new-session -d -x 150 -y 50 "$wine cmd /k"
# Keys typed before cmd reads them would reach it as other keys: its prompt first.
tries=1200
until screen | grep -q '^[A-Z]:\\.*>$'; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { fail "cmd did not start"; screen; exit 1; }
    sleep 0.1
done
type_line "cd /d $(winepath -w "$work" 2>/dev/null || echo "Z:${work//\//\\}")" || exit 1
for page in 437 65001 936; do
    type_line "cls" && type_line "chcp $page" || continue
    type_line "tarvoss-cli.exe 样例.hex"
    type_line "tarvoss-cli.exe 缺失.hex"
    shown=$(screen)
    grep -qx "格式转化成功！" <<<"$shown" && grep -qx "样例.bin" <<<"$shown" ||
        { fail "code page $page: the success message and the name are not shown as written"; echo "$shown"; }
    grep -qx "格式转化失败！" <<<"$shown" && grep -q "^缺失.hex: cannot open" <<<"$shown" ||
        { fail "code page $page: the failure and its name are not shown as written"; echo "$shown"; }
    # The bar's last drawing, or an escape shown as text, would be left beside a message.
    grep -q '\[K\|#\|%' <<<"$shown" && { fail "code page $page: the progress bar left text on the screen"; echo "$shown"; }
done

# Redirected, the words stay UTF-8 bytes, as from any pipe.
type_line "tarvoss-cli.exe 样例.hex > words.txt"
[ "$(tr -d '\r' <words.txt)" = "$(printf '格式转化成功！\n样例.bin')" ] || { fail "redirected output is not UTF-8"; od -c words.txt | head; }

[ "$failures" -eq 0 ] && echo "console: all checks passed"
exit "$failures"
