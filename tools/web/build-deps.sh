#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, Box2D) with emscripten from Debian's own
# source packages and installs them as static libraries into a cache folder outside the checkout,
# keyed by the toolchain's and the libraries' versions, so every clone and CI run reuses them:
#   ${JF_WEB_DEPS:-${XDG_CACHE_HOME:-~/.cache}/jamfactory/web-deps}/<key>/prefix
# `--print-prefix` prints that folder and builds nothing. Safe to run again: a library already installed is skipped.
# Builds that share the cache take turns: a second one waits on the cache's lock until the first is done.
# JF_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JF_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

for tool in emcmake emcc dpkg-source; do
  command -v "$tool" >/dev/null || { echo "build-deps: $tool not found (run tools/install-deps.sh --web)" >&2; exit 1; }
done

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
key="emscripten-$(version emscripten)_sdl2-$(version libsdl2-dev)_box2d-$(version libbox2d-dev)"
key=${key//[^A-Za-z0-9._-]/_}
deps=${JF_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/jamfactory/web-deps}/$key
src=$deps/src
build=$deps/build
prefix=$deps/prefix
if [ "${1:-}" = --print-prefix ]; then
  echo "$prefix"
  exit 0
fi

# apt-get source needs a deb-src line for the archive the binary packages came from.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { echo "build-deps: no deb-src entry and no $list to copy one from" >&2; exit 1; }
  echo "build-deps: adding a deb-src entry for the Debian archive the binary packages came from" >&2
  echo "build-deps: ($list copied to /etc/apt/sources.list.d/jamfactory-src.sources with Types: deb-src)" >&2
  sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo_cmd tee /etc/apt/sources.list.d/jamfactory-src.sources >/dev/null
  $sudo_cmd apt-get update -qq >&2
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE under $src, prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$src" && apt-get source -qq "$pkg" >&2)
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "build-deps: source of $pkg not unpacked under $src" >&2; exit 1; }
  echo "$dir"
}

# build NAME SOURCE_DIR CMAKE_OPTIONS...: configures, builds and installs one library.
build() {
  local name=$1 dir=$2
  shift 2
  if [ -f "$prefix/.$name.done" ]; then
    echo "build-deps: $name already installed in $prefix"
    return
  fi
  echo "build-deps: building $name (log: $build/$name.log)"
  # The configure step runs emscripten's compiler checks for minutes: say that it is still going.
  ( while sleep 30; do echo "build-deps: $name: still configuring..."; done ) &
  local ticker=$!
  local ok=1
  emcmake cmake -S "$dir" -B "$build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build/$name.log" 2>&1 || ok=0
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  [ "$ok" = 1 ] || { tail -n 30 "$build/$name.log" >&2; exit 1; }
  echo "build-deps: $name: compiling with $jobs jobs"
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1 \
    && cmake --install "$build/$name" >>"$build/$name.log" 2>&1 \
    || { tail -n 30 "$build/$name.log" >&2; exit 1; }
  touch "$prefix/.$name.done"
}

mkdir -p "$src" "$build" "$prefix"
# Two builds configuring one library in one folder break each other: one at a time, and the one that
# waited then finds the libraries installed.
exec 9>"$deps/.lock"
if ! flock --nonblock 9; then
  echo "build-deps: another build is using $deps; waiting for it to finish"
  flock 9
fi
sdl=$(fetch libsdl2 libsdl2)
box2d=$(fetch box2d box2d)

build sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build box2d "$box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# nlohmann-json and stb are header-only: Debian's copies (and nlohmann-json's CMake package) go
# into the prefix, so the web build never puts the host's /usr/include on its include path.
json_config=/usr/share/cmake/nlohmann_json
for need in /usr/include/nlohmann:nlohmann-json3-dev "$json_config":nlohmann-json3-dev /usr/include/stb:libstb-dev; do
  [ -d "${need%%:*}" ] || { echo "build-deps: ${need%%:*} not found (Debian package ${need##*:})" >&2; exit 1; }
done
mkdir -p "$prefix/include" "$prefix/share/cmake"
# Copied only when changed, with their times kept, so a rebuild finds the headers as old as before
# and recompiles nothing.
cp -r --preserve=timestamps --update /usr/include/nlohmann /usr/include/stb "$prefix/include/"
cp -r --preserve=timestamps --update "$json_config" "$prefix/share/cmake/"
echo "build-deps: libraries installed in $prefix"
