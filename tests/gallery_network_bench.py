#!/usr/bin/env python3
"""A benchmark, run by hand (not a test): a written gallery on a plain
static host (static_host.py, no compression) behind a student's link,
1.6 Mbps (200,000 bytes a second for all responses together) and 150 ms
before each response, in headless Chromium with its processor slowed 4x
(DevTools' Emulation.setCPUThrottlingRate). For a page it prints:

  - the time from the navigation to the editor working (CodeMirror's
    editor in the page and window.suite there: the page's own clock,
    performance.now(), read every 25 ms), and the bytes the host had sent
    by then;
  - with --check, the first Check of the suite's source: the bytes the host
    sent for it, when the panel first showed its progress, and the time to
    the report.

    gallery_network_bench.py GALLERY [--page NAME.html] [--check] [--rounds N]

GALLERY is a folder the gallery's writer wrote (this version's or an
older one's, to set the two side by side). The figures are in
docs/network.md.
"""
import argparse
import os
import sys
import tempfile
import time

from browser import browser_session, free_port
from network_browser_test import PREFIX, hosted_at

RATE = 200_000
LATENCY_MS = 150

EDITOR = """
return (document.querySelector('#source .cm-editor') && window.suite && window.suite.program)
  ? performance.now() : null;
"""

PRESS_CHECK = """
const done = arguments[arguments.length - 1];
const panel = document.getElementById('check-it');
const started = performance.now();
let shown = null;
const state = panel.querySelector('.state');
const watch = () => {
  const bar = panel.querySelector('progress');
  if (shown === null && (!bar.hidden || /fetching|loading/.test(state.textContent))) {
    shown = performance.now() - started;
  }
  if (!panel.querySelector('.report-tools').hidden) {
    done({shown, ms: performance.now() - started, report: panel.querySelector('.report').textContent});
  } else {
    setTimeout(watch, 20);
  }
};
panel.querySelector('button.check').click();
watch();
"""


# Whether the page has loaded, and its service worker kept the pages
# where the gallery has one.
READY = """
if (document.readyState !== 'complete') return false;
const line = document.getElementById('offline');
return !line || !('serviceWorker' in navigator) || document.querySelector('script[src="offline.js"]') === null
  || !line.hidden;
"""


def by_folder(log):
    """The bytes sent, by the folder of the file (compiler/, binaryen/,
    the gallery's own)."""
    by = {}
    with open(log, encoding="utf-8") as f:
        for line in f:
            path, n = line.split()
            file = path[len(PREFIX):]
            folder = file.split("/")[0] if "/" in file else "pages"
            by[folder] = by.get(folder, 0) + int(n)
    return by


def sent(log):
    with open(log, encoding="utf-8") as f:
        return sum(int(line.split()[1]) for line in f)


def main():
    given = argparse.ArgumentParser()
    given.add_argument("gallery")
    given.add_argument("--page", default="prime_by_trial.html")
    given.add_argument("--check", action="store_true")
    given.add_argument("--rounds", type=int, default=3)
    args = given.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, "log")
        for round_ in range(args.rounds):
            open(log, "w").close()
            with hosted_at(args.gallery, free_port(), log, RATE, LATENCY_MS) as origin, \
                    browser_session(page_load="none") as browser:
                browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 1800000})
                browser.devtools("Emulation.setCPUThrottlingRate", {"rate": 4})
                browser.open(origin + args.page)
                deadline = time.time() + 120
                ms = None
                while ms is None and time.time() < deadline:
                    try:
                        ms = browser.execute(EDITOR)
                    except RuntimeError:
                        ms = None
                    if ms is None:
                        time.sleep(0.025)
                print(f"round {round_ + 1}: the editor works {ms / 1000:.2f} s after the "
                      f"navigation, {sent(log) / 1000:.0f} KB sent by then")
                if args.check:
                    # The page's own loading done first, and the service
                    # worker's first keeping of the pages, where there is
                    # one: the Check's bytes alone.
                    started = time.time()
                    while not browser.execute(READY) and time.time() < started + 300:
                        time.sleep(0.5)
                    print(f"  {sent(log) / 1e6:.1f} MB sent before the Check, "
                          f"{time.time() - started:.0f} s more to keep the pages")
                    before = by_folder(log)
                    checked = browser.execute_async(PRESS_CHECK)
                    after = by_folder(log)
                    grew = {k: (after.get(k, 0) - before.get(k, 0)) / 1e6 for k in after}
                    print(f"  the first Check: {sum(grew.values()):.1f} MB sent ("
                          + ", ".join(f"{k} {v:.1f} MB" for k, v in grew.items() if v) +
                          f"), its progress shown after {checked['shown']:.0f} ms, the report "
                          f"after {checked['ms'] / 1000:.0f} s "
                          f"({checked['report'].strip().splitlines()[-1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
