#!/usr/bin/env bash
# The browser build's tests: builds the web release, packages it twice to see the same files,
# serves it through nginx (tests/web/nginx.sh, which checks its headers) and plays it in headless
# Chromium (tests/web/e2e.mjs), then runs the loading test through tools/web/serve.py
# (tests/web/loading.mjs). Screenshots go to web-build/screenshots.
# Skips, saying why, only when emscripten or chromium is not installed; any other failure fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${JF_WEB_OUT:-$root/web-build}
export JF_CHROMIUM=${JF_CHROMIUM:-/usr/bin/chromium}

command -v emcmake >/dev/null || { echo "web test: skipped: emscripten is not installed (tools/install-deps.sh --web)"; exit 0; }
[ -x "$JF_CHROMIUM" ] || { echo "web test: skipped: chromium is not installed at $JF_CHROMIUM (tools/install-deps.sh --web)"; exit 0; }
command -v node >/dev/null || { echo "web test: node is missing (it comes with emscripten)" >&2; exit 1; }

bash "$root/tools/web/build.sh"
# The same build packaged twice gives the same files.
python3 "$root/tests/web/repack.py" "$out/cmake"
if [ ! -f "$root/tests/web/node_modules/playwright-core/package.json" ]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund)
fi

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$root/tools/web/serve.py" "$out/site" "$port" >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# The end-to-end run goes through nginx, configured as docs/web.md ships it; the loading test
# through serve.py.
command -v nginx >/dev/null || { echo "web test: nginx is missing (tools/install-deps.sh --web)" >&2; exit 1; }
nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rm -rf "$out/nginx"
trap 'kill "$server" 2>/dev/null || true; [ -f "$out/nginx/nginx.pid" ] && kill "$(cat "$out/nginx/nginx.pid")" 2>/dev/null || true' EXIT
bash "$root/tests/web/nginx.sh" "$out/site" "$nginx_port" "$out/nginx"

rm -rf "$out/screenshots"
JF_WEB_URL="http://127.0.0.1:$nginx_port/" JF_SCREENSHOTS="$out/screenshots" node "$root/tests/web/e2e.mjs"
JF_WEB_URL="http://127.0.0.1:$port/" JF_WEB_SITE="$out/site" node "$root/tests/web/loading.mjs"
# Smoothness on a slow machine (the CPU slowed 6x): start-up, a scene change and the 2D canvas.
JF_WEB_URL="http://127.0.0.1:$port/" node "$root/tests/web/frames.mjs"
