#!/usr/bin/env bash
# tarvoss-cli.exe of this tree (build-win32, the portable word path) beside
# a baseline commit's, both under the same Wine, on the 20 MB padded input:
# wall medians of interleaved hyperfine runs. The baseline is built once per
# commit from `git archive`, as bench/baseline.sh builds its own.
# usage: bench/wine_cli.sh [WIN32_BIN [WORK]]   (default: build-win32/bin, build-bench/wine)
#        TARVOSS_BASELINE=COMMIT (default 873c03f)   TARVOSS_RUNS=N (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build-win32/bin}" && pwd)
work=${2:-$root/build-bench/wine}
baseline=${TARVOSS_BASELINE:-873c03f} runs=${TARVOSS_RUNS:-7}
mkdir -p "$work"
work=$(cd "$work" && pwd)
for tool in hyperfine wine python3; do
    command -v "$tool" >/dev/null || { echo "wine_cli.sh: $tool is missing" >&2; exit 1; }
done
sha=$(git -C "$root" rev-parse --verify --quiet "$baseline^{commit}") || { echo "wine_cli.sh: no commit $baseline" >&2; exit 1; }
old=$work/${sha:0:7}
if [ ! -x "$old/build/bin/tarvoss-cli.exe" ]; then
    rm -rf "$old" && mkdir -p "$old/src"
    git -C "$root" archive "$sha" | tar -x -C "$old/src"
    cmake -S "$old/src" -B "$old/build" -G Ninja --toolchain "$old/src/cmake/mingw-w64-i686.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTARVOSS_WITH_QT=OFF -DTARVOSS_PACKAGING=OFF \
        -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_SHARED_LINKER_FLAGS=-static >/dev/null
    cmake --build "$old/build" >/dev/null
fi
input=$work/padded.hex
[ -s "$input" ] || "$root/build/bin/tarvoss-test-input" padded 20000000 "$input"

"$root/scripts/wine-session.sh" bash -c '
    set -e
    cd "$TARVOSS_WINE_WORK"
    cp "$1" in.hex
    wine "$2/tarvoss-cli.exe" -q in.hex new.bin && wine "$3/tarvoss-cli.exe" -q in.hex old.bin && cmp new.bin old.bin
    hyperfine -N -w 1 -r "$4" --prepare "rm -f new.bin old.bin" --export-json "$5" "wine $2/tarvoss-cli.exe -q in.hex new.bin" \
        "wine $3/tarvoss-cli.exe -q in.hex old.bin" >/dev/null 2>&1' - "$input" "$bin" "$old/build/bin" "$runs" "$work/hyperfine.json"
python3 - "$work/hyperfine.json" "${sha:0:7}" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
median = lambda r: sorted(r["times"])[len(r["times"]) // 2]
new, old = median(results[0]), median(results[1])
print(f"tarvoss-cli.exe under Wine, 20 MB padded input, medians: this tree {new:.3f} s, {sys.argv[2]} {old:.3f} s: "
      f"{new / old:.2f}x ({'met' if new / old <= 1.3 else 'MISSED'}: at most 1.3x)")
PYTHON
