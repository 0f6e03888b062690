#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz and runs
# each for FUZZ_SECONDS (default 60), seeded from tests/fuzz/seeds, the
# shipped sample and, when it is there, the shared corpus of real HEX files
# (read in place). What a run learns stays in build-fuzz/corpus for the next.
# A finding leaves its input in build-fuzz/artifacts and fails the run;
# replay it with build-fuzz/bin/fuzz_<target> <artifact>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-60}
build=$root/build-fuzz
real=${TARVOSS_REAL_CORPUS:-}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_record_decode fuzz_conversion fuzz_extended fuzz_formats

declare -A max_len=([record_decode]=1100 [conversion]=8192 [extended]=8192 [formats]=4096)
status=0
for target in record_decode conversion extended formats; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus" "$build/artifacts"
    seeds=("$root/tests/fuzz/seeds/$target")
    # The extended target starts from the conversion's seeds.
    [ "$target" = extended ] && seeds=("$root/tests/fuzz/seeds/conversion")
    [ "$target" != record_decode ] && [ "$target" != formats ] && seeds+=("$root/samples")
    [ -d "$real" ] && seeds+=("$real")
    log=$build/$target.log
    echo "fuzz_$target: ${seconds}s"
    if ASAN_OPTIONS=detect_leaks=1 "$build/bin/fuzz_$target" "$corpus" "${seeds[@]}" \
            -max_total_time="$seconds" -max_len="${max_len[$target]}" -print_final_stats=1 \
            -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$log" | sed 's/^/  /'
        grep -E '^#[0-9]+.*DONE' "$log" | tail -1 | sed 's/^/  /'
    else
        status=1
        echo "  finding; log: $log"
        tail -40 "$log"
    fi
done
exit $status
