#!/usr/bin/env bash
# Fuzzes the scene loader for a bounded time: builds tests/fuzz with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/) and
# runs it on the scene files of tests/data as seed corpus. Any crash, sanitizer
# report or leak fails the run; the input that caused it is left in build-fuzz/
# (crash-* files) and the end of the log is printed.
#
#   tools/fuzz.sh          # 60 s
#   tools/fuzz.sh 600      # longer
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: skipped: clang++ is not installed (tools/install-deps.sh installs it)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzz: skipped: clang++ has no libFuzzer runtime (Debian: libclang-rt-dev or clang's compiler-rt)"
  exit 0
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJF_FUZZ=ON -DJF_TESTS=OFF -DJF_BENCH=OFF -DJF_ASSETS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target jf_scene_fuzz

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp tests/data/scenes/*.json tests/data/assets/scenes/*.json "$corpus/"
echo "fuzz: running the scene loader for ${seconds} s"
cd "$build"
# The fuzzer's progress lines go to a log; only a finding is worth printing in full.
if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ./tests/fuzz/jf_scene_fuzz -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 fuzz-corpus >fuzz.log 2>&1; then
  echo "fuzz: FAILED; the end of $build/fuzz.log:"
  tail -n 80 fuzz.log
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' fuzz.log || true
echo "fuzz: no findings (full log in $build/fuzz.log)"
