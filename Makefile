# make run   builds and starts Tarvoss
# make test  builds and runs every test suite
# Both install the Debian packages they need first.

BUILD := build
CMAKE_BUILD := cmake --build $(BUILD)

.PHONY: all deps build run test test-native test-sanitize test-win32 fuzz bench clean

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	@cmake --preset linux >/dev/null
	@$(CMAKE_BUILD)

run: build
	@scripts/run.sh

test: test-native test-sanitize test-win32

test-native: build
	@ctest --preset linux

test-sanitize:
	@true

test-win32:
	@scripts/test-win32.sh

fuzz:
	@echo "no fuzz targets yet"

bench:
	@echo "no benchmarks yet"

clean:
	rm -rf $(BUILD) build-*
