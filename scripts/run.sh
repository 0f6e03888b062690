#!/usr/bin/env bash
# Converts the shipped sample with the command-line converter.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/sample.bin
build/bin/tarvoss-cli samples/sample.hex "$out"
echo "The image of samples/sample.hex is in $out ($(stat -c %s "$out") bytes)."
