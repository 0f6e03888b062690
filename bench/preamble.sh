# What every bench script starts with, sourced with its name, its work
# folder's default name, the BIN_DIR and WORK it was given (empty for the
# defaults) and the tools it needs:
#   source "$(dirname "$0")/preamble.sh" NAME WORK_NAME "${1:-}" "${2:-}" TOOL...
# Sets root, bin (default build-bench/bin), work (made; default
# build-bench/WORK_NAME), cli and make_input, and ram, a scratch folder in
# memory removed at the end; stops when a tool is missing. bench_build_commit
# builds tarvoss-cli of an earlier commit once, from git archive.
bench_name=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${3:-$root/build-bench/bin}" && pwd)
work=${4:-$root/build-bench/$2}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Command lines are split on spaces in the scripts.
case "$bin$work" in *[[:space:]]*) echo "$bench_name: no spaces in $bin or $work, please" >&2; exit 1 ;; esac
cli=$bin/tarvoss-cli
make_input=$bin/tarvoss-test-input
shift 4
for tool in "$cli" "$make_input" "$@"; do
    command -v "$tool" >/dev/null || { echo "$bench_name: $tool is missing (scripts/install-deps.sh bench)" >&2; exit 1; }
done
ram=$(mktemp -d "/dev/shm/tarvoss-$bench_name.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$ram"' EXIT

# COMMIT FOLDER BUILD_TYPE [CMAKE_ARGUMENT...]: its tarvoss-cli in
# build-bench/FOLDER/<commit>, built once; sets built_cli and built_short.
bench_build_commit() {
    local sha
    sha=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}") ||
        { echo "$bench_name: commit $1 is not in this clone (a shallow one? git fetch --unshallow)" >&2; exit 1; }
    built_short=${sha:0:7}
    local built=$root/build-bench/$2/$built_short
    built_cli=$built/build/bin/tarvoss-cli
    [ -x "$built_cli" ] && return 0
    rm -rf "$built" && mkdir -p "$built/source"
    git -C "$root" archive "$sha" | tar -x -C "$built/source"
    cmake -S "$built/source" -B "$built/build" -G Ninja -DCMAKE_BUILD_TYPE="$3" -DTARVOSS_WITH_QT=OFF \
        -DBUILD_TESTING=OFF -DTARVOSS_PACKAGING=OFF "${@:4}" >"$built/configure.log" 2>&1 &&
        cmake --build "$built/build" --target tarvoss-cli Plemondra >"$built/build.log" 2>&1 ||
        { echo "$bench_name: building $built_short failed; see $built/build.log" >&2; exit 1; }
}
