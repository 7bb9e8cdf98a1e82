#!/usr/bin/env python3
"""Serves a folder over HTTP on 127.0.0.1 only: the gallery, so that its
pages may start the Check panel's compiler in a module Worker, which a
page opened from disk may not.

    tools/serve.py [--port PORT] FOLDER      (PORT 8000 unless given)

Each file goes with its type (application/wasm for .wasm, text/javascript
for .js and .mjs, application/json for .json, the others as Python knows
them), and compressed by gzip when the browser accepts it: a file's gzip
beside it (NAME.gz, written with it) when there is one, else made here on
the first request and kept in memory while the file is unchanged (the
compiler's files shrink to about a quarter). Ctrl-C stops it.
"""
import argparse
import email.utils
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".json": "application/json",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
    ".map": "application/json",
}
# The types worth compressing: text, and WebAssembly's code.
COMPRESSIBLE = set(TYPES)


class Compressed:
    """The gzip of each file asked for, kept while its size and time of
    change stay the same."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kept = {}

    def of(self, path, stat):
        key = (stat.st_size, stat.st_mtime_ns)
        with self.lock:
            kept = self.kept.get(path)
        if kept and kept[0] == key:
            return kept[1]
        beside = path + ".gz"
        if os.path.isfile(beside) and os.stat(beside).st_mtime_ns >= stat.st_mtime_ns:
            with open(beside, "rb") as f:
                data = f.read()
        else:
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), compresslevel=6, mtime=0)
        with self.lock:
            self.kept[path] = (key, data)
        return data


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compressed = Compressed()

    def end_headers(self):
        # A page of the workspace is read afresh after a rebuild.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        extension = os.path.splitext(path)[1].lower()
        accepted = self.headers.get("Accept-Encoding", "")
        if (not os.path.isfile(path) or extension not in COMPRESSIBLE
                or "gzip" not in [part.split(";")[0].strip() for part in accepted.split(",")]):
            return super().send_head()
        stat = os.stat(path)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        data = self.compressed.of(path, stat)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(data)

    def log_request(self, code="-", size="-"):
        # Quiet but for what went wrong.
        if str(getattr(code, "value", code))[:1] in "45":
            super().log_request(code, size)


class _Body:
    """What send_head gives for copyfile: the compressed bytes."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b"") if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        self.data = b""


def main():
    parser = argparse.ArgumentParser(description="Serves FOLDER on 127.0.0.1 only.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder")
    given = parser.parse_args()
    if not os.path.isdir(given.folder):
        print(f"serve: {given.folder}: no such folder", file=sys.stderr)
        return 1
    handler = lambda *args: Handler(*args, directory=given.folder)  # noqa: E731
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", given.port), handler)
    except OSError as error:
        print(f"serve: cannot listen on 127.0.0.1:{given.port}: {error.strerror} "
              f"(--port PORT picks another)", file=sys.stderr)
        return 1
    port = server.server_address[1]
    print(f"Serving {given.folder} at http://127.0.0.1:{port}/ (this machine only).\n"
          f"Open http://127.0.0.1:{port}/index.html in a browser; Ctrl-C stops the server.",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        print("\nserve: stopped")
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
