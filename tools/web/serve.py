#!/usr/bin/env python3
"""Serves the web release as a host should: each file's brotli or gzip copy to a browser that accepts
it (Content-Encoding, Vary), the right types (.wasm as application/wasm), content-named files cached
for a year and the page, its manifest and service worker checked on every visit, answered with
"304 Not Modified" when the browser's copy is current (ETag, Last-Modified), over HTTP/1.1
connections that stay open (docs/web.md).

Usage: python3 tools/web/serve.py SITE PORT [ADDRESS]   (ADDRESS default 127.0.0.1)
"""
import email.utils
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
    protocol_version = "HTTP/1.1"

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
        stat = body.stat()
        # Each encoding of a file is its own entity, with its own tag.
        tag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-" + encoding if encoding else ""}"'
        current = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        if current is not None:
            fresh = tag in [t.strip() for t in current.split(",")] or current.strip() == "*"
        else:
            fresh = since is not None and self.notModifiedSince(since, stat.st_mtime)
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        immutable = CONTENT_NAMED.search(path.name)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        if fresh:  # no body: the browser's copy is this one
            self.end_headers()
            return None
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        return open(body, "rb")

    @staticmethod
    def notModifiedSince(since, mtime):
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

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
