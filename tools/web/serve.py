#!/usr/bin/env python3
"""Serves the web release as a host should: each file's brotli or gzip copy to a browser that accepts
it (Content-Encoding, Vary), the right types (.wasm as application/wasm), content-named files cached
for a year and the page, its manifest and service worker checked on every visit (docs/web.md).

Usage: python3 tools/web/serve.py SITE PORT [ADDRESS]   (ADDRESS default 127.0.0.1)
"""
import http.server
import re
import sys
from functools import partial
from pathlib import Path

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".webmanifest": "application/manifest+json", ".json": "application/json", ".html": "text/html",
         ".png": "image/png", ".svg": "image/svg+xml"}
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")  # name.<hash>.ext: never changes


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = Path(self.translate_path(self.path))
        if path.is_dir():
            path = path / "index.html"
        if not path.is_file():
            return super().send_head()
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = path, None
        for suffix, name in ((".br", "br"), (".gz", "gzip")):
            copy = path.with_name(path.name + suffix)
            if name in accepted and copy.is_file():
                body, encoding = copy, name
                break
        handle = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(body.stat().st_size))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        immutable = CONTENT_NAMED.search(path.name)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.end_headers()
        return handle

    def log_message(self, format, *args):
        sys.stderr.write("serve: %s %s\n" % (self.address_string(), format % args))


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site, port = Path(argv[0]), int(argv[1])
    address = argv[2] if len(argv) > 2 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((address, port), partial(Handler, directory=str(site)))
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
