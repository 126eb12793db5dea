#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing the game need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libpixman-1-dev libspng-dev libbox2d-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin sox libsox-fmt-all festival festvox-us-slt-hts
  xvfb xauth
  dpkg-dev file desktop-file-utils appstream lintian
)
if [ "${1:-}" = "--web" ] || [ "${JAMFACTORY_WEB:-}" = 1 ]; then
  packages+=(emscripten node-acorn chromium brotli pngquant nginx libnginx-mod-http-brotli-static)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
