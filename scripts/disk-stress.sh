#!/usr/bin/env bash
# Many rounds of what the disk tests check once: conversions to one file at
# once through several spellings of its folder, and conversions interrupted
# at random moments by SIGTERM, SIGINT, SIGHUP and SIGKILL. Prints rounds,
# trials and what was lost (it must be 0); exits 1 on any loss.
# usage: scripts/disk-stress.sh [ROUNDS [TRIALS]]   (default 100 rounds, 400 trials)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$root/build/bin/tarvoss-cli
make_input=$root/build/bin/tarvoss-test-input
rounds=${1:-100} trials=${2:-400}
for tool in "$cli" "$make_input"; do [ -x "$tool" ] || { echo "disk-stress.sh: build first (make build)" >&2; exit 1; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$root/tests/cli/checks.sh" 2>/dev/null || true
cd "$work" || exit 1

# --- Concurrent conversions through four spellings ------------------------
for seed in 1 2 3 4 5 6 7 8; do
    awk -v seed="$seed" 'BEGIN { for (a = 0; a < 65536; a += 16) { line = sprintf(":10%04X00", a); s = 16 + int(a / 256) + a % 256
        for (k = 0; k < 16; k++) { b = (seed + (a + k) * 7) % 256; line = line sprintf("%02X", b); s += b }
        printf "%s%02X\r\n", line, (256 - s % 256) % 256 } print ":00000001FF\r" }' >"in$seed.hex"
    "$cli" -q "in$seed.hex" "ref$seed.bin"
done
mkdir spelt && ln -s spelt linked
spellings=(spelt/out.bin linked/out.bin ./spelt/../spelt/out.bin "$work/spelt/out.bin")
lost_rounds=0 lost_images=0
for round in $(seq "$rounds"); do
    rm -f spelt/*
    echo "old $round" >spelt/out.bin
    pids=()
    for seed in 1 2 3 4 5 6 7 8; do "$cli" -q "in$seed.hex" "${spellings[$((seed % 4))]}" & pids+=($!); done
    for pid in "${pids[@]}"; do wait "$pid"; done
    expected=$( (echo "old $round" | sha256sum; for seed in 1 2 3 4 5 6 7 8; do sha256sum <"ref$seed.bin"; done) | sort)
    got=$(for file in spelt/*; do sha256sum <"$file"; done | sort)
    if [ "$got" != "$expected" ]; then
        lost_rounds=$((lost_rounds + 1))
        lost_images=$((lost_images + $(comm -23 <(echo "$expected") <(echo "$got") | wc -l)))
    fi
done
echo "concurrent: $rounds rounds of 8 conversions through 4 spellings; rounds with a loss: $lost_rounds, images lost: $lost_images"

# --- Interrupted at random moments ----------------------------------------
"$make_input" padded 20000000 big.hex >/dev/null
"$cli" -q big.hex big-ref.bin
mkdir interrupted
signals=(TERM INT HUP KILL)
empty_names=0 lost_earlier=0 partial=0 left=0
for trial in $(seq "$trials"); do
    rm -f interrupted/*
    echo "old $trial" >interrupted/out.bin
    signal=${signals[$((trial % 4))]}
    env --default-signal=INT "$cli" -q big.hex interrupted/out.bin &
    pid=$!
    sleep "0.0$((RANDOM % 60))"
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if [ ! -f interrupted/out.bin ]; then empty_names=$((empty_names + 1)); continue; fi
    name_holds=$(sha256sum <interrupted/out.bin)
    [ "$name_holds" = "$(echo "old $trial" | sha256sum)" ] || [ "$name_holds" = "$(sha256sum <big-ref.bin)" ] || partial=$((partial + 1))
    grep -qx "old $trial" interrupted/* 2>/dev/null || lost_earlier=$((lost_earlier + 1))
    # A caught signal removes the temporary file; SIGKILL is a crash and may leave one.
    [ "$signal" != KILL ] && compgen -G "interrupted/tarvoss-*" >/dev/null && left=$((left + 1))
done
echo "interrupted: $trials trials (SIGTERM, SIGINT, SIGHUP, SIGKILL in turn, at 0-60 ms); name empty: $empty_names, partial image under the name: $partial, earlier image lost: $lost_earlier, temporary file left after a caught signal: $left"
[ $((lost_rounds + empty_names + partial + lost_earlier + left)) -eq 0 ]
