#!/usr/bin/env bash
# Builds (Release) and runs every benchmark; each prints its table.
#   bash tools/bench.sh [BUILD_DIR]       (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
bash tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJF_TESTS=OFF -DJF_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
for bench in "$build"/bench/*_bench; do
  echo "== $(basename "$bench") =="
  # The player's window needs a display: a virtual one when there is none.
  if [ -z "${DISPLAY:-}" ] && [ "$(basename "$bench")" = render_bench ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$bench"
  else
    "$bench"
  fi
  echo
done
