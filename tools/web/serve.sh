#!/usr/bin/env bash
# Serves the web release (web-build/site, made by tools/web/build.sh) on http://127.0.0.1:PORT/
#   tools/web/serve.sh [PORT]      (default 8080)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${JF_WEB_SITE:-$root/web-build/site}
port=${1:-8080}
[ -f "$site/index.html" ] || { echo "serve: no release in $site; run tools/web/build.sh first" >&2; exit 1; }
echo "serve: playing at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
