#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test:
# the unit, scene and end-to-end tests; the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer; the scene-file fuzzer for a bounded time;
# and the browser build's end-to-end test in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
# One compiler job per core, but no more than the memory holds: a sanitizer build of the larger
# test files takes about 1.5 GB a job, and a killed compiler fails the whole run.
jobs=$(nproc)
memory_jobs=$(awk '/MemAvailable/ { print int($2 / 1500000) }' /proc/meminfo)
[ "$memory_jobs" -ge 1 ] || memory_jobs=1
[ "$memory_jobs" -lt "$jobs" ] && jobs=$memory_jobs
export JF_JOBS=${JF_JOBS:-$jobs}
jobs=$JF_JOBS

bash tools/install-deps.sh --web

echo "== build and test =="
# Named, not left to the cache: tools/play.sh configures this folder without tests or benchmarks.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJF_WERROR=ON -DJF_TESTS=ON -DJF_BENCH=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJF_SANITIZE=ON -DJF_TESTS=ON -DJF_BENCH=OFF -DJF_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== scene-file fuzzer =="
bash tools/fuzz.sh 60

echo "== browser build =="
if [ -f tools/web/test.sh ]; then
  bash tools/web/test.sh
fi
