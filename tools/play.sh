#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and plays the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DJF_TESTS=OFF -DJF_BENCH=OFF
cmake --build build --target jamfactory assets
exec ./build/jamfactory "$@"
