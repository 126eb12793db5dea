#!/usr/bin/env bash
# The player without a display: the screenshot mode still draws a scene to a
# 1280x720 PNG, and the window mode says in one line that there is no display.
#   bash sdl_player.sh JAMFACTORY ASSETS
set -euo pipefail
bin=$1
assets=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --assets "$assets" --screenshot "$out/scene0.png" --scene 0 --seconds 1
python3 - "$out/scene0.png" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
size = struct.unpack(">II", head[16:24])
assert size == (1280, 720), size
PY

set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --assets "$assets" 2>&1 </dev/null)
rc=$?
set -e
if [ "$rc" -eq 0 ]; then
  echo "exit code 0 without a display"; exit 1
fi
ours=$(printf '%s\n' "$message" | grep -c '^jamfactory:' || true)
if [ "$ours" -ne 1 ] || ! grep -q -- '--headless' <<<"$message"; then
  echo "expected one line suggesting --headless, got:"; printf '%s\n' "$message"; exit 1
fi
echo "1 passed, 0 failed"
