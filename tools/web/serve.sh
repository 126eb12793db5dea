#!/usr/bin/env bash
# Serves the web release (web-build/site, made by tools/web/build.sh) with compression and caching
# headers (tools/web/serve.py).
#   tools/web/serve.sh [PORT] [ADDRESS]    (default 8080 on 127.0.0.1; ADDRESS 0.0.0.0 lets a phone
#                                           on the same network play it at http://<this machine>:PORT/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=${JF_WEB_SITE:-$root/web-build/site}
port=${1:-8080}
address=${2:-127.0.0.1}
[ -f "$site/index.html" ] || { echo "serve: no release in $site; run tools/web/build.sh first" >&2; exit 1; }
echo "serve: playing at http://$address:$port/ (Ctrl-C stops)"
exec python3 "$root/tools/web/serve.py" "$site" "$port" "$address"
