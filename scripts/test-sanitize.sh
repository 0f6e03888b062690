#!/usr/bin/env bash
# Every native test suite again, built with clang under AddressSanitizer
# (LeakSanitizer included) and UndefinedBehaviorSanitizer, in build-asan.
# Nothing recovers: the first finding ends its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build sanitize
started=$(date +%s)
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
echo "sanitizer suite: $(( $(date +%s) - started )) s"
