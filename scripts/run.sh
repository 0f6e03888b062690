#!/usr/bin/env bash
# Starts the Tarvoss window. Without a display, converts the shipped sample
# with the command-line converter instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ]; then
    exec build/bin/tarvoss
fi
echo "No display (DISPLAY is not set): converting samples/sample.hex with tarvoss-cli instead of opening the window."
out=build/sample.bin
build/bin/tarvoss-cli samples/sample.hex "$out"
echo "The image of samples/sample.hex is in $out ($(stat -c %s "$out") bytes)."
echo "To see the window without a display: xvfb-run -a -s '-screen 0 1024x768x24' build/bin/tarvoss"
