#!/usr/bin/env bash
# Builds the web release into web-build/site: our page, the engine (.js, .wasm), the assets in packs,
# every file named by its content with gzip and brotli copies, the manifest, icons and service
# worker (tools/web/package_site.py). Builds the libraries first if they are not there yet.
#   tools/web/build.sh            then tools/web/serve.sh to play it
# JF_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${JF_WEB_OUT:-$root/web-build}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

command -v emcmake >/dev/null || { echo "web build: emscripten not found (tools/install-deps.sh --web)" >&2; exit 1; }
jobs=${JF_JOBS:-$(nproc)}
JF_JOBS=$jobs bash "$root/tools/web/build-deps.sh"
prefix=$(bash "$root/tools/web/build-deps.sh" --print-prefix)

emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DJF_TESTS=OFF -DJF_BENCH=OFF -DJF_ASSETS=ON -DJF_WEB_PREFIX="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" >/dev/null
cmake --build "$out/cmake" --target jamfactory assets -j "$jobs"

python3 "$root/tools/web/package_site.py" --assets "$out/cmake/assets" --build "$out/cmake" --out "$out/site"
