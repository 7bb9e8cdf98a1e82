#!/usr/bin/env python3
"""tools/serve.py, the server of the workspace: on a folder of files of
each kind it serves, every file with its type, gzipped when the request
accepts gzip (the bytes the same once unzipped, a NAME.gz beside a file
served as it is), plain when it does not, a missing file 404, the same
file again 304 when unchanged; it listens on 127.0.0.1 only, says its
address, and names a port in use. The server is stopped by the test.

usage: serve_test.py SERVE_PY FOLDER
"""
import contextlib
import gzip
import os
import shutil
import subprocess
import sys
import urllib.error
import urllib.request

from browser import free_port, report

# (file, its bytes, the type it must be served with, whether compressible)
FILES = [
    ("prime_by_trial.html", b"<!doctype html><p>Upisi broj n</p>\n" * 40, "text/html; charset=utf-8",
     True),
    ("gallery.js", b"var suite = {};\n" * 300, "text/javascript", True),
    ("compiler/clang.wasm", b"\0asm\1\0\0\0" + bytes(range(256)) * 20, "application/wasm", True),
    ("compiler/files.json", b'{"files": ["clang.wasm"]}\n' * 50, "application/json", True),
    ("programs/greeting.mjs", b"export default 1;\n" * 100, "text/javascript", True),
    ("gallery.css", b"body { margin: 0 }\n" * 100, "text/css; charset=utf-8", True),
    ("favicon.png", b"\x89PNG\r\n\x1a\n" + bytes(200), "image/png", False),
]
# A gzip written beside its file, served as it stands.
BESIDE = ("judge.js", b"var judge = 1;\n" * 200, gzip.compress(b"the gzip beside\n"))


def get(origin, path, headers=None):
    request = urllib.request.Request(origin + "/" + path, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


@contextlib.contextmanager
def serving(serve, folder, port):
    server = subprocess.Popen([sys.executable, serve, "--port", str(port), folder],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        yield server
    finally:
        server.terminate()
        server.wait()
        server.stdout.close()
        server.stderr.close()


def listening(port):
    """The addresses that listen on port, from /proc/net/tcp and tcp6."""
    addresses = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            for line in f.readlines()[1:]:
                local, state = line.split()[1], line.split()[3]
                address, at = local.split(":")
                if int(at, 16) == port and state == "0A":
                    addresses.append(address)
    return addresses


def served_wrong(origin):
    failures = []
    for name, data, kind, compressible in FILES:
        for accept in ("gzip, deflate, br", ""):
            status, headers, body = get(origin, name, {"Accept-Encoding": accept} if accept else {})
            zipped = headers.get("Content-Encoding") == "gzip"
            shown = f"{name} (Accept-Encoding: {accept!r})"
            if status != 200 or headers.get("Content-Type") != kind:
                failures.append(f"{shown}: {status}, {headers.get('Content-Type')}; expected {kind}")
            if zipped != (compressible and bool(accept)):
                failures.append(f"{shown}: Content-Encoding {headers.get('Content-Encoding')}")
            if (gzip.decompress(body) if zipped else body) != data:
                failures.append(f"{shown}: the bytes differ")
            if zipped and len(body) >= len(data):
                failures.append(f"{shown}: {len(body)} bytes zipped of {len(data)}")
    name, data, beside = BESIDE
    status, headers, body = get(origin, name, {"Accept-Encoding": "gzip"})
    if body != beside or headers.get("Content-Type") != "text/javascript":
        failures.append(f"{name}: not its gzip beside it ({status}, {len(body)} bytes)")
    status, headers, body = get(origin, "no-such-page.html", {"Accept-Encoding": "gzip"})
    if status != 404:
        failures.append(f"a missing file: {status}")
    status, headers, _ = get(origin, "gallery.js", {"Accept-Encoding": "gzip"})
    again, _, body = get(origin, "gallery.js", {"Accept-Encoding": "gzip",
                                               "If-Modified-Since": headers["Last-Modified"]})
    if again != 304 or body:
        failures.append(f"gallery.js unchanged: {again} with {len(body)} bytes; expected 304")
    return failures


def main():
    serve, folder = sys.argv[1:3]
    shutil.rmtree(folder, ignore_errors=True)
    for name, data, _, _ in FILES + [BESIDE[:2] + (None, None)]:
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, BESIDE[0] + ".gz"), "wb") as f:
        f.write(BESIDE[2])
    failures = []
    port = free_port()
    with serving(serve, folder, port) as server:
        said = server.stdout.readline()
        if f"http://127.0.0.1:{port}/" not in said:
            failures.append(f"the server says {said!r}, not its address")
        if "Ctrl-C" not in said + server.stdout.readline():
            failures.append("the server does not say how to stop it")
        # 127.0.0.1 in /proc's order of bytes, and nothing else.
        addresses = listening(port)
        if addresses != ["0100007F"]:
            failures.append(f"listening on {addresses}, not on 127.0.0.1 only")
        failures += served_wrong(f"http://127.0.0.1:{port}")
        with serving(serve, folder, port) as second:
            second.wait(timeout=30)
            error = second.stderr.read()
            if second.returncode != 1 or f"127.0.0.1:{port}" not in error or "--port" not in error:
                failures.append(f"a port in use: status {second.returncode}, {error!r}")
    return report(failures, f"the server: {len(FILES)} kinds of file, with gzip and without")


if __name__ == "__main__":
    sys.exit(main())
