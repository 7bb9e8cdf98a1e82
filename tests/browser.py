"""What the gallery's browser tests share: headless Chromium from Debian,
driven through ChromeDriver's WebDriver interface (plain HTTP on
127.0.0.1), whose driver and browser are stopped by close(); and the
tables (which programs read, text as a run shows it), the writing of a
gallery, a server on 127.0.0.1 and the report."""
import contextlib
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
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
    """One browser session; with a width, the viewport of a phone that wide;
    with page_load "none", open() returns at once, before the page has
    loaded (for a benchmark that watches it load). The browser's language
    (navigator.languages) is English unless another is given: the gallery
    takes a reader to its pages in their browser's language."""

    def __init__(self, width=None, page_load=None, language="en-US"):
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
                       "args": CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}",
                                                 f"--lang={language}",
                                                 f"--accept-lang={language}"],
                       "prefs": {"intl.accept_languages": language}}
            if width:
                options["mobileEmulation"] = {"deviceMetrics": {"width": width, "height": 844,
                                                                "pixelRatio": 3}}
            match = {"browserName": "chrome", "goog:chromeOptions": options}
            if page_load:
                match["pageLoadStrategy"] = page_load
            caps = {"capabilities": {"alwaysMatch": match}}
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

    def devtools(self, command, params):
        """A command of Chromium's DevTools protocol (a slower processor)."""
        return self.call("POST", f"/session/{self.session}/goog/cdp/execute",
                         {"cmd": command, "params": params})

    def stop_driver(self):
        self.driver.terminate()
        self.driver.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self.call("DELETE", f"/session/{self.session}")
        finally:
            self.stop_driver()


# What the gallery's browser tests share: the tables, a gallery written
# for a test, a page's address, a server on 127.0.0.1, the report.

SKIP = 77  # ctest's mark of a skipped test (SKIP_RETURN_CODE)


def load_tables(tables_json):
    """The case tables as tables_json prints them."""
    return json.loads(subprocess.run([tables_json], check=True, capture_output=True,
                                     text=True).stdout)


def native_environment():
    """The environment without the target's settings (SUITE_*): the
    gallery's static runs, and check, run this build's own programs."""
    return {k: v for k, v in os.environ.items() if not k.startswith("SUITE_")}


def reads_input(table):
    """Whether a program reads: a case of its table gives it input."""
    return any(case["input"] for case in table["cases"])


def as_shown(text):
    """Text as a transcript shows it: control bytes other than a tab, a
    line end or a CR as \\xNN."""
    return "".join(f"\\x{ord(ch):02X}" if (ord(ch) < 32 and ch not in "\t\n\r") or ord(ch) == 127
                   else ch for ch in text)


def write_gallery(writer, folder, *options):
    """The gallery written afresh into folder, with the writer's options."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder, *options], check=True, stdout=subprocess.DEVNULL,
                   env=native_environment())


def page(folder, name):
    """The file:// address of a page of the gallery."""
    return "file://" + os.path.abspath(folder) + "/" + name


@contextlib.contextmanager
def served(folder):
    """The folder served over HTTP on 127.0.0.1 while the block runs; gives
    its origin."""
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1",
                               str(port), "--directory", folder],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield f"http://127.0.0.1:{port}"
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def browser_session(width=None, page_load=None, language="en-US"):
    """A browser for the block, closed after it."""
    browser = Browser(width, page_load, language)
    try:
        yield browser
    finally:
        browser.close()


def wasm_target_or_skip():
    """Whether the test runs here: the panels run the programs built for
    WebAssembly, which the wasm test preset names (SUITE_TARGET=wasm)."""
    if os.environ.get("SUITE_TARGET") == "wasm":
        return True
    print("skipped: runs with the wasm test preset (ctest --preset wasm)")
    return False


def page_compiler_or_skip(compiler):
    """Whether a test of the page's own compiles runs here: with the wasm
    test preset, and the Check panel's compiler installed in compiler (npm
    ci installs it); says why not."""
    if not wasm_target_or_skip():
        return False
    if os.path.exists(os.path.join(compiler, "bundle.js")):
        return True
    print(f"skipped: no compiler in {compiler} (npm ci installs it)")
    return False


def float_bytes_wrong(trace):
    """float_parameters' trace against what the program holds: at each step
    of print_triplet where both are shown, bytes is the four bytes that
    store x, least significant first (every one: the last holds the sign
    and most of the exponent). Steps whose bytes were shown are counted."""
    wrong = []
    shown = 0
    for number, step in enumerate(trace["steps"], 1):
        values = {v["name"]: v.get("value") for v in step["variables"]}
        if step["function"] != "print_triplet" or values.get("bytes") is None or \
                values.get("x") is None:
            continue
        shown += 1
        due = [str(b) for b in struct.pack("<f", float(values["x"]))]
        if values["bytes"] != due:
            wrong.append(f"float_parameters, step {number} (line {step['line']}): bytes is "
                         f"{values['bytes']!r}, x = {values['x']} is stored as {due}")
            break
    if not shown:
        wrong.append("float_parameters: no step of print_triplet shows bytes")
    return wrong


# struct_fields.cpp's variables at the step of its printf, as the program
# holds them then: a struct as its fields (a base's first), an array of
# structs, a std::array as its boxes, the last element included.
STRUCT_FIELDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "recorder_fixtures",
                             "struct_fields.cpp")
FIELDS_AT_PRINTF = [
    {"name": "p", "value": {"fields": [{"name": "x", "value": "7"}, {"name": "y", "value": "2"}]}},
    {"name": "counts", "value": ["7", "8", "9", "20"]},
    {"name": "corners", "value": [
        {"fields": [{"name": "x", "value": "0"}, {"name": "y", "value": "0"}]},
        {"fields": [{"name": "x", "value": "5"}, {"name": "y", "value": "6"}]}]},
    {"name": "n", "value": {"fields": [
        {"name": "x", "value": "3"}, {"name": "y", "value": "-4"},
        {"name": "tag", "value": {"chars": ["a", "b", "\0"]}},
        {"name": "weight", "value": "0.5"}]}},
]


def struct_fields_wrong(trace):
    """A trace of struct_fields.cpp: its output, and its variables at the
    step of its printf."""
    with open(STRUCT_FIELDS, encoding="utf-8") as f:
        printf = next(i for i, line in enumerate(f, 1) if "printf(" in line)
    at = [s for s in trace["steps"] if s["line"] == printf]
    if trace["output"] != "7 20 5 -4 ab\n" or not at or at[0]["variables"] != FIELDS_AT_PRINTF:
        return [f"struct_fields.cpp: at the printf {at[0]['variables'] if at else 'no step'}, "
                f"output {trace['output']!r}"]
    return []


# The campaign's settings, read before a test leaves the SUITE_ settings
# out of its environment (native_environment).
CAMPAIGN_STEP = os.environ.get("SUITE_STEP")
CAMPAIGN_FIRST_FAILURE = os.environ.get("SUITE_FIRST_FAILURE") == "1"


def run_steps(steps):
    """Runs a test's steps, each (what it is, a function giving its failures),
    printing each one's time, and gives their failures. The mutation
    campaign (tools/mutate.py) asks less: SUITE_STEP=WHAT runs only the step
    of that name, and SUITE_FIRST_FAILURE=1 leaves out the steps after the
    first that fails."""
    only = CAMPAIGN_STEP
    chosen = [(what, step) for what, step in steps if only in (None, what)]
    if not chosen:
        return [f"no step is called {only!r}: " + ", ".join(repr(what) for what, _ in steps)]
    failures = []
    for what, step in chosen:
        started = time.time()
        failed = step()
        print(f"{what}: {time.time() - started:.0f} s")
        if failed:
            # Read by the campaign, which names the step a mutant fails.
            print(f"the step that failed: {what}")
        failures += failed
        if failures and CAMPAIGN_FIRST_FAILURE:
            break
    return failures


def report(failures, what):
    """Prints each failure and a summary; the test's exit status."""
    for failure in failures:
        print("FAIL", failure)
    print(f"{what}; {len(failures)} failures")
    return 1 if failures else 0
