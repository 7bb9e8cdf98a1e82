#!/usr/bin/env python3
"""The gallery, opened in a real browser.

Writes the gallery with gallery_writer (with Pygments when its path is
given, plain sources otherwise); with plain sources twice, and requires the
two to be the same bytes. Then opens index.html and every program's page from disk in
headless Chromium, driven through ChromeDriver's WebDriver interface, and
compares the text the browser renders with the case tables:
  - the index links every program;
  - a program's page holds its whole source in the code cell;
  - every quick case of its table has a run whose program text (the
    prompt and the output, without the typed input) is exactly the
    expected output, and whose exit status is the expected one;
  - a run shows standard error exactly when its case fails a read, marks
    where the input ends when it is not an Enter, and wraps every blank
    of the input and the output for the switch, which makes them visible.
A page that does not load, or misses a case, fails the test.

usage: gallery_browser_test.py WRITER TABLES_JSON OUTPUT_DIR [PYGMENTIZE]
"""
import filecmp
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
]

# Read from the rendered page: the text of the code cell, and per run the
# program's text (the .out spans), the typed input and the exit status line.
READ_PAGE = """
const code = document.querySelector('#source td.code');
const runs = {};
for (const run of document.querySelectorAll('section.run')) {
  runs[run.id] = {
    out: Array.from(run.querySelectorAll('.terminal .out')).map(e => e.innerText).join(''),
    typed: Array.from(run.querySelectorAll('.terminal kbd')).map(e => e.innerText).join(''),
    end: run.querySelector('.end').innerText,
    stderr: run.querySelector('.stderr') !== null,
    eof: Array.from(run.querySelectorAll('.terminal .eof')).map(e => e.innerText).join(''),
    blanks: run.querySelectorAll('.terminal .vb').length,
    before_typed: Array.from(run.querySelectorAll('.terminal > *')).filter(
        e => e.matches('.out') && e.compareDocumentPosition(
            run.querySelector('.terminal kbd') || run.querySelector('.terminal .eof') ||
            document.body) & Node.DOCUMENT_POSITION_FOLLOWING).map(e => e.innerText).join(''),
  };
}
// The switch: a blank's mark before and after a click on its label.
const blank = document.querySelector('.terminal .vb');
const mark = () => blank ? getComputedStyle(blank, '::after').content : null;
const hidden = mark();
const label = document.querySelector('.switch-label');
if (label) label.click();
const shown = mark();
return {title: document.title, code: code ? code.innerText : null, runs: runs,
        blank_mark: {hidden: hidden, shown: shown},
        links: Array.from(document.querySelectorAll('a')).map(a => a.getAttribute('href'))};
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    def __init__(self):
        self.port = free_port()
        self.driver = subprocess.Popen(["chromedriver", f"--port={self.port}"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.profile = tempfile.mkdtemp(prefix="gallery-chromium-")
        deadline = time.time() + 30
        while True:
            try:
                self.call("GET", "/status")
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": "/usr/bin/chromium",
                                   "args": CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]},
        }}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                         method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as answer:
            return json.loads(answer.read())["value"]

    def read(self, url):
        self.call("POST", f"/session/{self.session}/url", {"url": url})
        return self.call("POST", f"/session/{self.session}/execute/sync",
                         {"script": READ_PAGE, "args": []})

    def close(self):
        try:
            self.call("DELETE", f"/session/{self.session}")
        finally:
            self.driver.terminate()
            self.driver.wait()
            shutil.rmtree(self.profile, ignore_errors=True)


def reads_input(table):
    return any(case["input"] for case in table["cases"])


def as_shown(text):
    """Text as a transcript shows it: control bytes other than a tab, a
    line end or a CR as \\xNN."""
    return "".join(f"\\x{ord(ch):02X}" if (ord(ch) < 32 and ch not in "\t\n\r") or ord(ch) == 127
                   else ch for ch in text)


def prompt_of(table):
    """What the program prints before it reads: its output on no input."""
    return next((case["output"] for case in table["cases"] if not case["input"]), "")


def run_marks_wrong(case, run, reads):
    """What a run's page shows wrongly around the text: standard error,
    the end of the input, the blanks."""
    wrong = []
    if run["stderr"] != (case["status"] != 0):
        wrong.append("standard error is " + ("shown" if run["stderr"] else "not shown"))
    if not case["input"]:
        eof = "[end of input at once]" if reads else ""
    else:
        eof = "" if case["input"].endswith("\n") else "[end of input]"
    if run["eof"] != eof:
        wrong.append(f"the end of input is marked {run['eof']!r}, expected {eof!r}")
    blanks = (case["input"] + case["output"]).count(" ")
    if run["blanks"] != blanks:
        wrong.append(f"{run['blanks']} blanks can be made visible, expected {blanks}")
    return wrong


def write_gallery(writer, folder, pygmentize):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder] + ([pygmentize] if pygmentize else []), check=True,
                   stdout=subprocess.DEVNULL)


def main():
    writer, tables_json, folder = sys.argv[1:4]
    pygmentize = sys.argv[4] if len(sys.argv) > 4 else ""
    tables = json.loads(subprocess.run([tables_json], check=True, capture_output=True,
                                       text=True).stdout)

    write_gallery(writer, folder, pygmentize)
    failures = []
    if not pygmentize:
        # The writer's own work is the same with Pygments or without: one
        # of the two tests is enough to see that two writes agree.
        write_gallery(writer, folder + ".again", pygmentize)
        names = sorted(os.listdir(folder))
        same = filecmp.cmpfiles(folder, folder + ".again", names, shallow=False)[0]
        shutil.rmtree(folder + ".again")
        failures += [f"{name}: differs between two writes" for name in names if name not in same]

    browser = Browser()
    try:
        index = browser.read("file://" + os.path.abspath(folder) + "/index.html")
        for table in tables:
            if table["program"] + ".html" not in index["links"]:
                failures.append(f"index.html: no link to {table['program']}")
        for table in tables:
            program = table["program"]
            page = browser.read("file://" + os.path.abspath(folder) + f"/{program}.html")
            if page["title"] != program:
                failures.append(f"{program}.html: did not load (title {page['title']!r})")
                continue
            with open(table["source"], encoding="utf-8") as f:
                source = f.read()
            if page["code"] is None or page["code"].rstrip("\n") != source.rstrip("\n"):
                failures.append(f"{program}.html: the source is not shown whole")
            for case in table["cases"]:
                if case["slow"]:
                    continue
                run = page["runs"].get("case-" + case["name"])
                if run is None:
                    failures.append(f"{program}.html: no run of case {case['name']}")
                    continue
                if run["out"] != case["output"]:
                    failures.append(f"{program}.html, case {case['name']}: the page shows "
                                    f"{run['out']!r}, the table expects {case['output']!r}")
                if run["end"] != f"exit status {case['status']}":
                    failures.append(f"{program}.html, case {case['name']}: {run['end']!r}")
                failures += [f"{program}.html, case {case['name']}: {f}" for f in
                             run_marks_wrong(case, run, reads_input(table))]
                if case["input"] and (run["typed"] != as_shown(case["input"]) or
                                      run["before_typed"] != prompt_of(table)):
                    failures.append(f"{program}.html, case {case['name']}: typed "
                                    f"{run['typed']!r} after {run['before_typed']!r}, expected "
                                    f"{case['input']!r} after the prompt {prompt_of(table)!r}")
            mark = page["blank_mark"]
            if mark["shown"] is not None and (mark["shown"] != '"\u00b7"' or
                                              mark["hidden"] == mark["shown"]):
                failures.append(f"{program}.html: the switch does not show the blanks "
                                f"({page['blank_mark']})")
    finally:
        browser.close()

    for failure in failures:
        print("FAIL", failure)
    cases = sum(1 for t in tables for c in t["cases"] if not c["slow"])
    print(f"gallery ({'Pygments' if pygmentize else 'plain sources'}): {len(tables) + 1} pages, "
          f"{cases} runs checked in Chromium; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
