#!/usr/bin/env bash
# Runs a command while every core is kept busy by a loop of its own, as on a
# loaded machine: a test that passes here does not rest on the machine's speed.
# usage: scripts/with-busy-cores.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: scripts/with-busy-cores.sh COMMAND [ARGUMENT...]" >&2; exit 2; }
pids=()
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    pids+=($!)
done
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
echo "with-busy-cores: ${#pids[@]} busy loops" >&2
"$@"
