#!/usr/bin/env bash
# Builds the web release into web-build/site: our page, jamfactory.js, jamfactory.wasm and
# jamfactory.data (the built assets). Builds the libraries first if they are not there yet.
#   tools/web/build.sh            then tools/web/serve.sh to play it
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${JF_WEB_OUT:-$root/web-build}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

command -v emcmake >/dev/null || { echo "web build: emscripten not found (tools/install-deps.sh --web)" >&2; exit 1; }
bash "$root/tools/web/build-deps.sh"

prefix=$root/.deps/web/prefix
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DJF_TESTS=OFF -DJF_BENCH=OFF -DJF_ASSETS=ON \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" >/dev/null
cmake --build "$out/cmake" --target jamfactory -j "$(nproc)"

site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp "$out/cmake/jamfactory.js" "$out/cmake/jamfactory.wasm" "$out/cmake/jamfactory.data" "$root/web/index.html" "$site/"
echo "web build: release in $site ($(du -sh "$site" | cut -f1), $(tar -C "$site" -cf - . | gzip -9 | wc -c | awk '{printf "%.1f MB", $1 / 1048576}') gzip-compressed)"
