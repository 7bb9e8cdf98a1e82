"""Headless Chromium from Debian, driven through ChromeDriver's WebDriver
interface (plain HTTP on 127.0.0.1), for the gallery's browser tests. The
driver and the browser it starts are stopped by close()."""
import json
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """One browser session; with a width, the viewport of a phone that wide."""

    def __init__(self, width=None):
        self.port = free_port()
        self.driver = subprocess.Popen(["chromedriver", f"--port={self.port}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.profile = tempfile.mkdtemp(prefix="gallery-chromium-")
        try:
            deadline = time.time() + 30
            while True:
                try:
                    self.call("GET", "/status")
                    break
                except OSError:
                    if time.time() > deadline:
                        raise
                    time.sleep(0.1)
            options = {"binary": "/usr/bin/chromium",
                       "args": CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]}
            if width:
                options["mobileEmulation"] = {"deviceMetrics": {"width": width, "height": 844,
                                                                "pixelRatio": 3}}
            caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome",
                                                     "goog:chromeOptions": options}}}
            self.session = self.call("POST", "/session", caps)["sessionId"]
        except BaseException:
            self.stop_driver()
            raise

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                         method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=300) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as error:
            # WebDriver says what went wrong in the page (a script error).
            raise RuntimeError(f"{method} {path}: {error.read().decode(errors='replace')[:2000]}")

    def open(self, url):
        self.call("POST", f"/session/{self.session}/url", {"url": url})

    def execute(self, script, *args):
        """Runs a function body in the page and gives what it returns."""
        return self.call("POST", f"/session/{self.session}/execute/sync",
                         {"script": script, "args": list(args)})

    def execute_async(self, script, *args):
        """Runs a function body whose last argument is the callback that
        gives its result."""
        return self.call("POST", f"/session/{self.session}/execute/async",
                         {"script": script, "args": list(args)})

    def stop_driver(self):
        self.driver.terminate()
        self.driver.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self.call("DELETE", f"/session/{self.session}")
        finally:
            self.stop_driver()
