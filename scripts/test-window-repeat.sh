#!/usr/bin/env bash
# Runs the window suites (frmMain's logic, the Qt window, the openbox test,
# the desktop entry) RUNS times in a row from the Linux build (make build
# first); prints each run's outcome and a summary, and keeps the logs of
# failed runs in build/repeat-logs.
# usage: scripts/test-window-repeat.sh [RUNS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
logs=$(pwd)/build/repeat-logs
rm -rf "$logs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passes=0
for ((run = 1; run <= runs; ++run)); do
    if ctest --preset linux -R "^window_|^qt_|desktop" >"$log" 2>&1; then
        passes=$((passes + 1))
        echo "run $run: passed"
    else
        echo "run $run: FAILED"
        mkdir -p "$logs"
        cp "$log" "$logs/run-$run.log"
        grep -E "^FAILED|\*\*\*Failed" "$log" | head -n 5 || true
    fi
done
echo "window suites: passed $passes of $runs"
[ "$passes" -eq "$runs" ]
