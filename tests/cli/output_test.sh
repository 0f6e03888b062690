#!/usr/bin/env bash
# What tarvoss-cli leaves under the output's name when it fails, is
# interrupted or runs beside other conversions to the same name, and how
# it writes through links, devices, pipes and its own standard output.
# usage: output_test.sh TARVOSS_CLI TARVOSS_TEST_INPUT
set -uo pipefail
cli=$(realpath "$1") make_input=$(realpath "$2")
source "$(dirname "$0")/checks.sh"

for seed in 1 2 3 4 5 6 7 8; do hex_image "$seed" "$work/in$seed.hex"; done
mkdir "$work/ref"
for seed in 1 2 3 4 5 6 7 8; do "$cli" -q "$work/in$seed.hex" "$work/ref/$seed.bin" || fail "reference image $seed"; done

# --- A failure leaves the folder as it was --------------------------------
mkdir "$work/fail"
printf ':0400000001020304F2\r\n:0400000001020305F1\r\n' >"$work/fail/c.hex"
echo old >"$work/fail/c.bin"
before=$(listing "$work/fail")
check "conflicting data fails" 1 "$cli" "$work/fail/c.hex"
[ "$(listing "$work/fail")" = "$before" ] || { fail "a failure changed the folder"; listing "$work/fail"; }

# --- Interrupted: the temporary file goes, the signal is the exit status --
mkdir "$work/signal"
mkfifo "$work/signal/in.fifo"
for signal in INT TERM HUP; do
    echo old >"$work/signal/out.bin"
    before=$(listing "$work/signal")
    # A background job of a script ignores SIGINT unless told otherwise.
    env --default-signal=INT,TERM,HUP "$cli" -q "$work/signal/in.fifo" "$work/signal/out.bin" 2>"$work/err" &
    pid=$!
    exec 3>"$work/signal/in.fifo"
    head -c 200000 "$work/in1.hex" >&3
    for _ in $(seq 100); do compgen -G "$work/signal/tarvoss-*.part" >/dev/null && break; sleep 0.05; done
    compgen -G "$work/signal/tarvoss-*.part" >/dev/null || fail "SIG$signal: no temporary file while converting"
    kill -s "$signal" "$pid"
    { wait "$pid"; } 2>/dev/null
    status=$?
    exec 3>&-
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $status"
    [ "$(listing "$work/signal")" = "$before" ] || { fail "SIG$signal left the folder changed"; listing "$work/signal"; }
done

# --- Conversions to one name at once: each image whole, none lost --------
mkdir "$work/parallel"
for jobs in 2 8; do
    rounds=$((jobs == 2 ? 40 : 15))
    for round in $(seq "$rounds"); do
        rm -f "$work/parallel/"*
        echo "old $round" >"$work/parallel/out.bin"
        pids=()
        for seed in $(seq "$jobs"); do
            "$cli" -q "$work/in$seed.hex" "$work/parallel/out.bin" &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do wait "$pid" || fail "$jobs at once, round $round: a conversion failed"; done
        expected=$( (echo "old $round" | sha256sum; for seed in $(seq "$jobs"); do sha256sum <"$work/ref/$seed.bin"; done) | sort)
        got=$(for file in "$work/parallel/"*; do sha256sum <"$file"; done | sort)
        if [ "$got" != "$expected" ]; then
            fail "$jobs at once, round $round: images blended or lost"; ls -l "$work/parallel"; break
        fi
    done
done

# --- Links, devices, pipes and standard output ---------------------------
mkdir "$work/through"
cd "$work/through" || exit 1
check "- writes standard output" 0 "$cli" "$work/in1.hex" -
cmp -s "$work/out" "$work/ref/1.bin" || fail "- : standard output is not the image"
grep -q "格式转化成功！" "$work/err" || fail "- : the success message belongs on standard error"
check "./- is a file" 0 "$cli" -q "$work/in1.hex" ./-
cmp -s ./- "$work/ref/1.bin" || fail "./- : not the image"
for name in /dev/stdout /dev/fd/1; do
    "$cli" -q "$work/in2.hex" "$name" >"$work/through/redirected" || fail "$name: exit $?"
    cmp -s "$work/through/redirected" "$work/ref/2.bin" || fail "$name: not the image"
    [ -L /dev/stdout ] || fail "$name: /dev/stdout is no longer a link"
done
# Through a pipe, and appended: the descriptor itself, not a file it leads to.
"$cli" -q "$work/in2.hex" /dev/stdout | cat >"$work/through/piped" || fail "/dev/stdout into a pipe: exit $?"
cmp -s "$work/through/piped" "$work/ref/2.bin" || fail "/dev/stdout into a pipe: not the image"
echo header >"$work/through/appended"
"$cli" -q "$work/in2.hex" /dev/fd/1 >>"$work/through/appended" || fail "/dev/fd/1 appended: exit $?"
cmp -s "$work/through/appended" <(echo header; cat "$work/ref/2.bin") || fail "/dev/fd/1 appended: not header and image"
ls /dev | grep -q '\.BAK$' && fail "a backup appeared in /dev"
mkfifo out.fifo
timeout 20 cat out.fifo >from-fifo &
reader=$!
check "a FIFO is written through" 0 "$cli" -q "$work/in3.hex" out.fifo
wait "$reader"
cmp -s from-fifo "$work/ref/3.bin" || fail "FIFO: not the image"
[ -p out.fifo ] || fail "FIFO: replaced"
compgen -G "*.BAK" >/dev/null && fail "FIFO: backed up"
# A reader that goes away: an ordinary write error, not death by SIGPIPE.
# The input comes late, so the reader is surely gone before the image is written.
{ sleep 0.3; cat "$work/in1.hex"; } | "$cli" -q - - 2>"$work/err" | sh -c 'exec 0<&-; sleep 0.8'
status=${PIPESTATUS[1]}
[ "$status" -eq 1 ] || fail "closed pipe: exit $status, expected 1"
grep -q "Broken pipe" "$work/err" || { fail "closed pipe: reason"; cat "$work/err"; }
cd "$work" || exit 1

# --- A full disk, a folder the user may not write ------------------------
if unshare -rm true 2>/dev/null; then
    mkdir "$work/small"
    # 16 KiB cannot hold a 64 KiB image.
    result=$(unshare -rm bash -c '
        mount -t tmpfs -o size=16k tmpfs "$1" || exit 99
        echo old >"$1/out.bin"
        "$2" -q "$3" "$1/out.bin" 2>"$1/../small.err"; echo "exit $?"
        ls -A "$1"; cat "$1/out.bin"' - "$work/small" "$cli" "$work/in1.hex")
    expect_text "disk full while writing" <(echo "$result") "exit 1
out.bin
old"
    grep -q "No space left on device" "$work/small.err" || { fail "disk full: reason"; cat "$work/small.err"; }
else
    echo "skipped: disk full (no user namespaces here)"
fi
mkdir "$work/locked"
echo old >"$work/locked/out.bin"
chmod 555 "$work/locked"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # Root writes anywhere: the check runs as nobody, from a copy it can reach.
    chmod 755 "$work"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    cp "$cli" "$work/cli" && cp "$(dirname "$cli")"/libPlemondra.so "$work/" && chmod 755 "$work/cli"
    cli_for_user=$work/cli
else
    cli_for_user=$cli
fi
before=$(listing "$work/locked")
check "read-only folder" 1 "${as_user[@]}" "$cli_for_user" -q "$work/in1.hex" "$work/locked/out.bin"
grep -q "Permission denied" "$work/err" || { fail "read-only folder: reason"; cat "$work/err"; }
[ "$(listing "$work/locked")" = "$before" ] || fail "read-only folder changed"
chmod 755 "$work/locked"

finish "tarvoss-cli output"
