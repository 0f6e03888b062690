#!/usr/bin/env bash
# What tarvoss-cli leaves on disk at the edges: a file-size limit, a name
# too long for a backup, a read-only earlier image, a split whose placing
# fails half-way (a real permission refusal, as an ordinary user), and
# conversions to one file through several spellings of its folder at once.
# usage: disk_test.sh TARVOSS_CLI TARVOSS_TEST_INPUT
set -uo pipefail
cli=$(realpath "$1") make_input=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
cd "$work" || exit 1

for seed in 1 2 3 4 5 6; do hex_image "$seed" "in$seed.hex"; done
mkdir ref
for seed in 1 2 3 4 5 6; do "$cli" -q "in$seed.hex" "ref/$seed.bin" || fail "reference image $seed"; done

# As an ordinary user: root ignores read-only files and sticky folders.
as_user=() cli_for_user=$cli
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    mkdir "$work/programs"
    cp "$cli" "$work/programs/tarvoss-cli" && cp "$(dirname "$cli")"/libPlemondra.so "$work/programs/"
    chmod -R a+rX "$work/programs" "$work"/in*.hex
    cli_for_user=$work/programs/tarvoss-cli
fi

# --- A file-size limit: the write fails, nothing is left ------------------
mkdir limited
echo old >limited/out.bin
before=$(listing limited)
(ulimit -f 20; "$cli" -q in1.hex limited/out.bin) >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a file-size limit: exit $status, expected 1 (not death by SIGXFSZ)"
expect_text "a file-size limit: reason" <(tail -n 1 "$work/err") "limited/out.bin: cannot write: File too large"
[ "$(listing limited)" = "$before" ] || { fail "a file-size limit left the folder changed"; listing limited; }

# --- A name too long for a backup name: converted again and again ---------
mkdir long
name=$(printf 'b%.0s' $(seq 250))
for round in 1 2 3; do
    check "a 250-character name, conversion $round" 0 "$cli" "in$round.hex" "long/$name"
    cmp -s "long/$name" "ref/$round.bin" || fail "a 250-character name, conversion $round: not the image"
    if [ "$round" -gt 1 ]; then
        grep -q "^the earlier image is in long/b.*\.BAK (its name shortened to fit)$" "$work/out" ||
            { fail "conversion $round: the success line does not say where the backup went"; cat "$work/out"; }
    fi
done
[ "$(ls long | wc -l)" = 3 ] || { fail "a long name: not the image and two backups"; ls long; }
for backup in long/*.BAK; do [ "${#backup}" -le $((5 + 255)) ] || fail "a backup name longer than 255 bytes"; done

# --- A read-only earlier image in a writable folder -----------------------
mkdir readonly
cp ref/1.bin readonly/out.bin
chmod 444 readonly/out.bin
chmod 777 readonly
check "a read-only earlier image is replaced" 0 "${as_user[@]}" "$cli_for_user" -q in2.hex "$work/readonly/out.bin"
cmp -s readonly/out.bin ref/2.bin || fail "read-only earlier image: not the new image"
cmp -s readonly/out.bin.*.BAK ref/1.bin || fail "read-only earlier image: not in its backup"

# --- A split that cannot place every image: none keeps its name -----------
if [ ${#as_user[@]} -gt 0 ]; then
    # In a sticky folder, a region's name held by another user cannot be replaced.
    printf ':020000040800F2\r\n:0400000001020304F2\r\n:020000040802F0\r\n:02000000AABB99\r\n:00000001FF\r\n' >split.hex
    chmod a+r split.hex
    mkdir sticky && chmod 1777 sticky
    echo "nobody's earlier image" >sticky/fw@08000000.bin && chown nobody sticky/fw@08000000.bin
    echo "root's image" >sticky/fw@08020000.bin
    before=$(listing sticky)
    check "a split refused half-way" 1 "${as_user[@]}" "$cli_for_user" -q --split "$work/split.hex" "$work/sticky/fw.bin"
    grep -q "fw@08020000.bin" "$work/err" || { fail "split refused: the file concerned"; cat "$work/err"; }
    [ "$(listing sticky)" = "$before" ] || { fail "a split refused half-way left a mixed set"; listing sticky; }
else
    echo "skipped: the split refused half-way (needs root to make a file of another user)"
fi

# --- One file through several spellings of its folder at once -------------
mkdir spelt
ln -s spelt spelt-link
spellings=("spelt/out.bin" "spelt-link/out.bin" "./spelt/../spelt/out.bin" "$work/spelt/out.bin")
round_of() {  # round, then a spelling each: every image whole and none lost
    local round=$1; shift
    rm -f spelt/*
    echo "old $round" >spelt/out.bin
    local pids=() seed=1
    for spelling in "$@"; do
        "$cli" -q "in$seed.hex" "$spelling" &
        pids+=($!)
        seed=$((seed % 6 + 1))
    done
    local pid ok=0
    for pid in "${pids[@]}"; do wait "$pid" || ok=1; done
    local expected got
    expected=$( (echo "old $round" | sha256sum; seed=1; for _ in "$@"; do sha256sum <"ref/$seed.bin"; seed=$((seed % 6 + 1)); done) | sort)
    got=$(for file in spelt/*; do sha256sum <"$file"; done | sort)
    [ "$ok" = 0 ] && [ "$got" = "$expected" ]
}
lost=0
for round in $(seq 15); do round_of "$round" "${spellings[@]}" "${spellings[@]}" || lost=$((lost + 1)); done
[ "$lost" = 0 ] || fail "four spellings, 8 at once: $lost of 15 rounds lost or blended images"
# And through a bind mount of the folder, where the mount can be made.
if unshare -rm true 2>/dev/null; then
    mkdir bound
    result=$(unshare -rm bash -c "
        cd '$work' && mount --bind spelt bound || exit 99
        $(declare -f round_of)
        cli='$cli' lost=0
        for round in \$(seq 10); do round_of \$round spelt/out.bin bound/out.bin spelt/out.bin bound/out.bin || lost=\$((lost + 1)); done
        echo \$lost")
    [ "$result" = 0 ] || fail "a bind mount and the folder, 4 at once: $result of 10 rounds lost or blended images"
else
    echo "skipped: the bind mount (no user namespaces here)"
fi

finish "tarvoss-cli on disk"
