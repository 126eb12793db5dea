#!/usr/bin/env bash
# Serves the web release through nginx with the configuration docs/web.md ships (its nginx block,
# read from the doc itself), checks the headers a host must send and the 304s, and leaves nginx
# running on PORT for the end-to-end test; prints its pid file. tools/web/test.sh runs it.
#   bash tests/web/nginx.sh SITE PORT WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$(cd "$1" && pwd)
port=$2
work=$3
mkdir -p "$work"
python3 - "$root/docs/web.md" "$work/jamfactory.conf" <<'PY'
import re, sys
blocks = re.findall(r"```nginx\n(.*?)```", open(sys.argv[1]).read(), re.S)
if len(blocks) != 1:
    sys.exit(f"nginx test: docs/web.md has {len(blocks)} nginx blocks, not one")
open(sys.argv[2], "w").write(blocks[0])
PY
user=""
[ "$(id -u)" -eq 0 ] && user="user root;"
cat >"$work/nginx.conf" <<CONF
$user
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
include /etc/nginx/modules-enabled/*.conf;
events {}
http {
  include /etc/nginx/mime.types;
  access_log $work/access.log;
  client_body_temp_path $work/body; proxy_temp_path $work/proxy; fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;
  server { listen 127.0.0.1:$port; root $site; include $work/jamfactory.conf; }
}
CONF

nginx -c "$work/nginx.conf"
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done

failures=0
expect() {  # expect PATH HEADER VALUE (headers of a brotli-accepting GET)
  local got
  got=$(curl -s -D - -o /dev/null -H 'Accept-Encoding: br, gzip' "http://127.0.0.1:$port/$1" | tr -d '\r' \
    | awk -v h="$2" 'tolower($0) ~ "^" tolower(h) ":" { sub(/^[^:]*: */, ""); print }')
  if [ "$got" != "$3" ]; then
    echo "nginx: /$1: $2 is \"$got\", not \"$3\""
    failures=$((failures + 1))
  fi
}
named() { find "$site" -maxdepth 1 -regextype egrep -regex ".*/$1\.[0-9a-f]{12}\.$2" -printf '%f\n' | head -n 1; }
wasm=$(named jamfactory wasm)
data=$(named pack-core data)
expect "$wasm" Content-Type application/wasm
expect "$wasm" Content-Encoding br
expect "$wasm" Cache-Control "public, max-age=31536000, immutable"
expect "$data" Cache-Control "public, max-age=31536000, immutable"
expect "$(named jamfactory js)" Content-Encoding br
expect "" Cache-Control no-cache
expect "" Content-Type text/html
expect sw.js Cache-Control no-cache
expect manifest.webmanifest Content-Type application/manifest+json
expect icon-32.png Cache-Control no-cache
for path in "" sw.js icon-32.png "$wasm"; do
  tag=$(curl -s -D - -o /dev/null -H 'Accept-Encoding: br' "http://127.0.0.1:$port/$path" | tr -d '\r' | awk 'tolower($1) == "etag:" { print $2 }')
  code=$(curl -s -o /dev/null -w '%{http_code}' -H 'Accept-Encoding: br' -H "If-None-Match: $tag" "http://127.0.0.1:$port/$path")
  [ -n "$tag" ] && [ "$code" = 304 ] || { echo "nginx: /$path: no 304 for its own ETag ($tag: $code)"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || { kill "$(cat "$work/nginx.pid")"; exit 1; }
echo "nginx: every header and 304 as docs/web.md says; serving $site on 127.0.0.1:$port"
