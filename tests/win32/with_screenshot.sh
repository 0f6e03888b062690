#!/usr/bin/env bash
# Runs a driver case and keeps a picture of the screen once the case reports
# its message box up (a file in FOLDER), for a person to look at.
# usage: with_screenshot.sh PNG FOLDER COMMAND...
set -euo pipefail
png=$1 folder=$2
shift 2
mkdir -p "$folder"
rm -f "$folder/message-box.ready" "$folder/message-box.done"
(
    for _ in $(seq 1200); do
        if [ -e "$folder/message-box.ready" ]; then
            import -window root "$png" 2>/dev/null || echo "no screenshot taken"
            touch "$folder/message-box.done"
            exit 0
        fi
        sleep 0.05
    done
) &
watcher=$!
status=0
"$@" || status=$?
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
exit "$status"
