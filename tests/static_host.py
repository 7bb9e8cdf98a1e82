"""A plain static host for the gallery's browser tests, as a student's
gallery may be published: the files as they are (no compression), under a
path (/suite/), on 127.0.0.1 only, behind a slow link: all responses
together are sent at BYTES_PER_SECOND (0: at once), each after a delay of
LATENCY_MS, so that a page's progress can be seen to move (and, for the
benchmark, a student's link stood in for). Each response's path and the
bytes of its body are appended to LOG (a line "PATH BYTES" once it is
whole).

    python3 static_host.py FOLDER PORT PREFIX BYTES_PER_SECOND LOG [LATENCY_MS [encoded]]

With "encoded", a .gz file is sent as a host that compresses by itself
may send it: with Content-Encoding: gzip, which the browser undoes.
"""
import functools
import http.server
import os
import sys
import threading
import time
import urllib.parse


class Link:
    """The one link all responses share: each chunk waits for its turn."""

    def __init__(self, rate):
        self.rate = rate
        self.free_at = 0.0
        self.lock = threading.Lock()

    def send(self, size):
        if not self.rate:
            return
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + size / self.rate
            until = self.free_at
        time.sleep(max(0.0, until - time.monotonic()))


class Handler(http.server.SimpleHTTPRequestHandler):
    prefix = "/"
    link = Link(0)
    latency = 0.0
    log = ""
    encoded = False

    def end_headers(self):
        if self.encoded and urllib.parse.urlsplit(self.path).path.endswith(".gz"):
            self.send_header("Content-Encoding", "gzip")
        super().end_headers()

    def send_head(self):
        time.sleep(self.latency)
        return super().send_head()

    def translate_path(self, path):
        path = urllib.parse.urlsplit(path).path
        if not path.startswith(self.prefix):
            return "/nonexistent/outside-the-prefix"  # not found
        return super().translate_path("/" + path[len(self.prefix):])

    def copyfile(self, source, outputfile):
        sent = 0
        while True:
            chunk = source.read(16384)
            if not chunk:
                break
            self.link.send(len(chunk))
            outputfile.write(chunk)
            sent += len(chunk)
        with open(self.log, "a", encoding="utf-8") as f:
            f.write(f"{urllib.parse.urlsplit(self.path).path} {sent}\n")

    def log_message(self, *args):
        pass


def main():
    folder, port, prefix, rate, log = sys.argv[1:6]
    Handler.prefix = prefix
    Handler.link = Link(int(rate))
    Handler.latency = int(sys.argv[6]) / 1000 if len(sys.argv) > 6 else 0.0
    Handler.log = log
    Handler.encoded = sys.argv[7:8] == ["encoded"]
    handler = functools.partial(Handler, directory=folder)
    # A page's service worker asks for its 200 files at once.
    http.server.ThreadingHTTPServer.request_queue_size = 128
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(port)), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
