#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test:
# the unit, scene and end-to-end tests; the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer; the scene-file fuzzer for a bounded time;
# and the browser build's end-to-end test in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/install-deps.sh --web

echo "== build and test =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJF_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJF_SANITIZE=ON -DJF_BENCH=OFF -DJF_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== scene-file fuzzer =="
bash tools/fuzz.sh 60

echo "== browser build =="
if [ -f tools/web/test.sh ]; then
  bash tools/web/test.sh
fi
