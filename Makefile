# make run   builds and starts Tarvoss
# make test  builds and runs every test suite
# Both install the Debian packages they need first.

BUILD := build
CMAKE_BUILD := cmake --build $(BUILD)

# The shared corpus of real HEX files beside the project, when it is there:
# every preset reads it as TARVOSS_REAL_CORPUS (the corpus suites skip without).
export TARVOSS_REAL_CORPUS ?= $(if $(wildcard ../shared/corpus/real),$(abspath ../shared/corpus/real))

.PHONY: all deps build run test test-native test-sanitize test-win32 test-package package fuzz bench window-timing clean

all: build

deps:
	@scripts/install-deps.sh build window

build: deps
	@cmake --preset linux >/dev/null
	@$(CMAKE_BUILD)

run: build
	@scripts/run.sh

test: test-native test-sanitize test-win32 test-package

test-native: build
	@ctest --preset linux

# The native suites again under ASan and UBSan, after the normal build.
test-sanitize: build
	@scripts/test-sanitize.sh

test-win32:
	@scripts/test-win32.sh

# tarvoss_<version>-1_amd64.deb and Tarvoss-<version>-win32.zip.
package:
	@scripts/package.sh

# Both packages built and checked as a user meets them.
test-package:
	@scripts/test-package.sh

# Each libFuzzer target for FUZZ_SECONDS (default 60), in build-fuzz.
fuzz:
	@scripts/install-deps.sh build sanitize
	@scripts/fuzz.sh

# Release build of its own (with symbols, for the profiles); not part of `make test`.
bench:
	@scripts/install-deps.sh build bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@build-bench/bin/tarvoss-bench --benchmark_out=build-bench/benchmark.json --benchmark_out_format=json
	@bench/compare.sh build-bench/bin build-bench/compare
	@bench/extended.sh build-bench/bin build-bench/compare
	@bench/targets.sh build-bench/bin build-bench/targets
	@bench/ihex_output.sh build-bench/bin build-bench/ihex
	@bench/merge.sh build-bench/bin build-bench/merge
	@bench/memory.sh 5c91854 build-bench/bin

# Each window against the command line on the 20 MB benchmark input, Wine and Linux side by side.
window-timing:
	@scripts/window-timing.sh

clean:
	rm -rf $(BUILD) build-*
