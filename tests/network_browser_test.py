#!/usr/bin/env python3
"""The gallery on a plain static host, in a real browser: the files as
they are, under a path (/suite/), each sent at a limited rate, by a host
of the test's own on 127.0.0.1 (static_host.py), stopped by the test. Run
by the wasm test preset (SUITE_TARGET=wasm; skipped under any other).

  - The first Check's progress: from the press, the panel says it is
    fetching the compiler, bytes fetched of the total, and its <progress>
    moves up to the total; then it compiles and runs the cases, and the
    report passes. What the host sent of compiler/ is exactly the total the
    page says (the sizes the writer measured), and at most 30 % of the
    compiler as npm installs it.
  - Offline after that one visit: once the page says the compiler is kept,
    the host is stopped (no network), and a reload of that page, and of
    another program's page never opened, runs the suite's program, checks
    an edited version, runs it at its prompt and steps it (the recorder).
  - An update: the gallery written again with another look (Pygments'
    highlighting) on the same host; a reload installs the new service
    worker, which takes over (at once, or at a next visit when Chromium
    left it waiting) and deletes the old pages' cache of its scope (the
    tools' cache, the same compiler, stays), and the page is the new one,
    offline too.
  - A first visit whose Check comes at once, before the service worker
    controls the page: once the page says the compiler is kept, offline,
    the page checks a version.
  - A host that sends the gzipped files with Content-Encoding: gzip: the
    page checks a version all the same.
  - From disk, a page registers no service worker and says nothing of
    working offline.

usage: network_browser_test.py WRITER TABLES_JSON COMPILER_DIR BINARYEN_DIR NPM_COMPILER_DIR
                               OUTPUT_DIR SCRIPTS PYGMENTIZE
"""
import contextlib
import os
import re
import subprocess
import sys
import time
import urllib.request

from browser import (SKIP, browser_session, free_port, load_tables, page, report,
                     wasm_target_or_skip, write_gallery)

HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "static_host.py")
PREFIX = "/suite/"
# Bytes a second of each response: the compiler (about 26 MB) takes some
# seconds, so that its progress is seen at many points.
RATE = 6_000_000


@contextlib.contextmanager
def hosted_at(folder, port, log, rate, latency_ms=0, encoded=False):
    """The folder on the static host at PREFIX, while the block runs; with
    encoded, the .gz files sent with Content-Encoding: gzip."""
    host = subprocess.Popen([sys.executable, HOST, folder, str(port), PREFIX, str(rate), log,
                             str(latency_ms)] + (["encoded"] if encoded else []),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Ready once it answers.
        for _ in range(100):
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{port}{PREFIX}index.html", timeout=5)
                break
            except OSError:
                time.sleep(0.1)
        yield f"http://127.0.0.1:{port}{PREFIX}"
    finally:
        host.terminate()
        host.wait()


def hosted(folder, port, log):
    return hosted_at(folder, port, log, RATE)


# Presses Check on the editor's text and reads the panel at each change
# of its words or its bar until the report is there.
PRESS_CHECK = """
const done = arguments[arguments.length - 1];
const panel = document.getElementById('check-it');
const state = panel.querySelector('.state');
const bar = panel.querySelector('progress');
const seen = [];
const read = () => {
  const now = {text: state.textContent, bar: bar.hidden ? null : [bar.value, bar.max]};
  const last = seen[seen.length - 1];
  if (!last || last.text !== now.text || JSON.stringify(last.bar) !== JSON.stringify(now.bar)) {
    seen.push(now);
  }
};
const watch = new MutationObserver(read);
watch.observe(state, {childList: true, characterData: true, subtree: true});
watch.observe(bar, {attributes: true});
const button = panel.querySelector('button.check');
button.click();
read();
const tools = panel.querySelector('.report-tools');
const given = performance.now();
const wait = () => {
  if (!tools.hidden || /could not/.test(state.textContent) || performance.now() - given > 200000) {
    watch.disconnect();
    done({seen, report: panel.querySelector('.report').textContent,
          bytes: Number(panel.dataset.compilerBytes)});
  } else {
    setTimeout(wait, 50);
  }
};
wait();
"""

# Waits until the page says what works offline, and that group is kept
# (or, after 200 s, gives what the page said then).
OFFLINE_SAYS = """
const [group, done] = arguments;
const line = document.getElementById('offline');
const given = performance.now();
const wait = () => {
  if (line && !line.hidden && navigator.serviceWorker.controller &&
      (line.dataset.kept || '').split(' ').includes(group)) {
    done(line.textContent);
  } else if (performance.now() - given > 200000) {
    done('not kept after 200 s: ' + JSON.stringify({text: line && line.textContent,
      kept: line && line.dataset.kept, controlled: Boolean(navigator.serviceWorker.controller)}));
  } else {
    setTimeout(wait, 100);
  }
};
wait();
"""

# Everything a student does on a page, without the network: the suite's
# program run, an edited version checked, run at its prompt, and stepped.
WORKS = """
const [input, edited, done] = arguments;
(async () => {
  const said = {};
  said.controlled = Boolean(navigator.serviceWorker.controller);
  said.run = await suite.run(input);
  const checked = await suite.check(edited);
  said.check = checked.tests.map((t) => t.status);
  const session = suite.start({source: edited});
  await session.read();
  session.write(input);
  session.end();
  said.own = await session.done;
  const trace = await suite.trace(input, {source: edited});
  said.steps = trace.steps ? trace.steps.length : trace;
  said.output = trace.output;
  return said;
})().then(done, (e) => done('failed: ' + e));
"""

CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then((names) => done(names));
"""

# After a reload onto a new gallery: waits until the service worker that
# controls the page is activated (it installs, then takes over: the old
# caches are gone by then) and says it is the new version, then gives the
# caches. The registration is watched from the page; the controller is
# asked when it is activated, and every 10 s besides. Chromium lets the
# new worker take over once the old one is idle; as the takeover starts,
# it has the old worker say it is idle as soon as its events end, and if
# the old one is busy just then, it says so only when a later event ends.
NEW_CONTROLLER = """
const [version, limit, done] = arguments;
let over = false;
const finish = (names) => {
  if (!over) done(names);
  over = true;
};
// (The new worker may say so before it is activated: the page asks the
// registration's active worker, which it is from the start of its
// activation.)
let said = false;
navigator.serviceWorker.addEventListener('message', (e) => {
  if (e.data.offline && e.data.offline.version === version) said = true;
});
const given = performance.now();
let asked = null;
let askedAt = given;
const look = () => navigator.serviceWorker.getRegistration().then((r) => {
  if (over) return;
  const controller = navigator.serviceWorker.controller;
  const activated = controller && r && controller === r.active &&
                    r.active.state === 'activated' && !r.installing && !r.waiting;
  if (activated && said) {
    caches.keys().then(finish);
    return;
  }
  if (controller && (activated && controller !== asked || performance.now() - askedAt > 10000)) {
    asked = controller;
    askedAt = performance.now();
    controller.postMessage({ask: 'state'});
  }
  if (performance.now() - given > limit * 1000) {
    // What the registration holds then says where the update stopped.
    const workers = ['installing', 'waiting', 'active']
      .map((w) => `${w}: ${r && r[w] ? r[w].state : 'none'}`);
    caches.keys().then((names) =>
      finish([`not taken over after ${limit} s (${workers.join(', ')})`].concat(names)));
  } else {
    setTimeout(look, 500);
  }
});
look();
"""


def served_bytes(log, folder):
    with open(log, encoding="utf-8") as f:
        return sum(int(n) for path, n in (line.split() for line in f) if folder in path)


def version_of(folder):
    with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
        return re.search(r'version: "([0-9a-f]+)"', f.read())[1]


def first_check_wrong(browser, origin, log, npm_compiler):
    browser.open(origin + "prime_by_trial.html")
    # Once the service worker holds the pages and controls the page, the
    # compiler's fetches pass through it and are kept as they come: the
    # host sends them once.
    said = browser.execute_async(OFFLINE_SAYS, "pages")
    if said.startswith("not kept") or "Run" not in said or "Check works offline once" not in said:
        return [f"before the first Check the page says {said!r}"]
    checked = browser.execute_async(PRESS_CHECK)
    seen, wrong = checked["seen"], []
    fetching = [s for s in seen if s["text"].startswith("fetching the compiler: ")]
    # From the press: the first words said are the fetch's, and its bar.
    if not seen or not seen[0]["text"].startswith("fetching the compiler: ") or not seen[0]["bar"]:
        wrong.append(f"on the press the panel said {seen[:2]}, not that it fetches the compiler")
    values = [s["bar"][0] for s in fetching if s["bar"]]
    if len(values) < 10 or values != sorted(values) or values[-1] != checked["bytes"] or \
            any(s["bar"][1] != checked["bytes"] for s in fetching if s["bar"]):
        wrong.append(f"the bar moved through {values[:5]}...{values[-3:]} ({len(values)} points) "
                     f"of {checked['bytes']}")
    total = f"of {checked['bytes'] / 1e6:.1f} MB"
    if not all(s["text"].endswith(total) for s in fetching):
        wrong.append(f"the fetch's words {fetching[-1]['text']!r} do not end {total!r}")
    after = [s["text"] for s in seen[len(fetching):]]
    if "compiling" not in after or not any(re.fullmatch(r"running the 18 cases: \d+ done", t)
                                           for t in after):
        wrong.append(f"after the fetch the panel said {after}")
    if not checked["report"].rstrip().endswith("18 passed, 0 failed"):
        wrong.append(f"the report: {checked['report'][-200:]!r}")
    sent = served_bytes(log, PREFIX + "compiler/")
    unpacked = sum(os.path.getsize(os.path.join(npm_compiler, n)) for n in os.listdir(npm_compiler))
    if sent != checked["bytes"] or sent > 0.3 * unpacked:
        wrong.append(f"the host sent {sent} bytes of the compiler for the first Check; the page "
                     f"says {checked['bytes']}, and npm's compiler is {unpacked}")
    print(f"the first Check fetched {sent} bytes of the compiler ({unpacked} unpacked)")
    return wrong


def offline_wrong(browser, origin, tables):
    wrong = []
    said = browser.execute_async(OFFLINE_SAYS, "binaryen")
    if said.startswith("not kept") or "Check" not in said or "Run of your own version" not in said:
        wrong.append(f"the page says {said!r} once the compiler is kept")
    for program in ["prime_by_trial", "palindrome"]:
        table = tables[program]
        sample = table["cases"][0]
        with open(table["source"], encoding="utf-8") as f:
            edited = f.read().replace("\n", "\n// my own version\n", 1)
        browser.open(origin + program + ".html")
        got = browser.execute_async(WORKS, sample["input"], edited)
        expected_run = {"stdout": sample["output"], "stderr": "", "status": sample["status"]}
        quick = [c for c in table["cases"] if not c["slow"]]
        if not isinstance(got, dict) or not got["controlled"] or got["run"] != expected_run or \
                got["check"] != ["pass"] * len(quick) or got["own"] != expected_run or \
                not isinstance(got["steps"], int) or got["steps"] < 2 or \
                got["output"] != sample["output"]:
            wrong.append(f"{program}, offline: {got!r}")
    return wrong


def early_check_wrong(folder, tables):
    """A first visit whose Check comes at once, before the service worker
    controls the page: its Worker fetches the compiler past the service
    worker, which then fetches it itself to keep it; offline, the page
    checks as after any visit."""
    wrong = []
    log = folder + ".early.log"
    open(log, "w").close()
    table = tables["array_sort"]
    with browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        with hosted(folder, free_port(), log) as origin:
            browser.open(origin + "array_sort.html")
            controlled = browser.execute("return Boolean(navigator.serviceWorker.controller)")
            checked = browser.execute_async(PRESS_CHECK)
            if not checked["report"].rstrip().endswith("passed, 0 failed"):
                wrong.append(f"the first visit's Check: {checked['report'][-200:]!r}")
            said = browser.execute_async(OFFLINE_SAYS, "binaryen")
            if said.startswith("not kept"):
                wrong.append(f"after a Check at the first visit, {said}")
        print(f"a Check at once, the page {'' if controlled else 'not yet '}controlled by the "
              f"service worker: {served_bytes(log, PREFIX + 'compiler/')} bytes of the "
              "compiler sent")
        browser.open(origin + "array_sort.html")
        with open(table["source"], encoding="utf-8") as f:
            source = f.read()
        results = browser.execute_async(
            "const [s, done] = arguments; suite.check(s).then((r) => done(r.status), "
            "(e) => done(String(e)));", source)
        if results != "pass":
            wrong.append(f"offline after a Check at the first visit, the check gives {results!r}")
    return wrong


def encoded_host_wrong(folder, tables):
    """A host that sends the gzipped files with Content-Encoding: gzip (the
    browser unpacks them): the page checks a version all the same."""
    table = tables["greeting"]
    with open(table["source"], encoding="utf-8") as f:
        source = f.read()
    log = folder + ".encoded.log"
    open(log, "w").close()
    with browser_session() as browser, \
            hosted_at(folder, free_port(), log, 0, encoded=True) as origin:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        browser.open(origin + "greeting.html")
        status = browser.execute_async(
            "const [s, done] = arguments; suite.check(s).then((r) => done(r.status), "
            "(e) => done(String(e)));", source)
    return [] if status == "pass" else [f"from a host that encodes the .gz files: {status!r}"]


def update_wrong(browser, origin, folder, old_version):
    wrong = []
    new_version = version_of(folder)
    if new_version == old_version:
        return [f"the gallery written with Pygments has the same version {new_version}"]
    # The reload installs the new worker, which takes over at once; but
    # Chromium may leave it waiting while the old one's page is open, and
    # it then takes over at the next visit at the latest.
    for visit in range(3):
        browser.open(origin + "prime_by_trial.html")
        names = browser.execute_async(NEW_CONTROLLER, new_version, 60)
        if not names[0].startswith("not taken over") or "waiting: installed" not in names[0]:
            break
        print(f"visit {visit + 1}: {names[0]}")
    ours = [n for n in names if n.startswith(f"gallery {origin} ")]
    pages = [n for n in ours if " pages " in n]
    if pages != [f"gallery {origin} pages {new_version}"] or \
            len([n for n in ours if " tools " in n]) != 1:
        wrong.append(f"after the update from {old_version} to {new_version} the caches are {names}")
    return wrong


def main():
    writer, tables_json, compiler, binaryen, npm_compiler, folder, scripts, pygmentize = \
        sys.argv[1:9]
    if not wasm_target_or_skip():
        return SKIP
    tables = {t["program"]: t for t in load_tables(tables_json)}
    options = ["--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"],
               "--compiler", compiler, "--binaryen", binaryen]
    write_gallery(writer, folder, *options)
    old_version = version_of(folder)
    log = folder + ".log"
    port = free_port()
    failures = []
    with browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        # From disk: nothing registered, nothing said.
        browser.open(page(folder, "greeting.html"))
        if browser.execute("return document.getElementById('offline').hidden") is not True:
            failures.append("from disk, the page says it works offline")
        open(log, "w").close()
        with hosted(folder, port, log) as origin:
            failures += first_check_wrong(browser, origin, log, npm_compiler)
        if not failures:
            failures += offline_wrong(browser, origin, tables)
            write_gallery(writer, folder, *options, "--pygmentize", pygmentize)
            with hosted(folder, port, log):
                failures += update_wrong(browser, origin, folder, old_version)
            # The new pages, offline too: Pygments' spans in the source, as
            # the new worker gives greeting.html to the page that was open.
            # (A fetch, not a navigation of that page: in some runs on a
            # loaded machine, Chromium's renderer of a page open during a
            # takeover stopped answering when it was navigated.)
            shown = browser.execute_async(
                "const done = arguments[0]; fetch('greeting.html').then((r) => r.text())"
                ".then((t) => done(t.includes('class=\"highlight\"')), (e) => done(String(e)));")
            if shown is not True:
                failures.append(f"offline after the update, greeting.html is not the new one: "
                                f"{shown!r}")
    if not failures:
        failures += early_check_wrong(folder, tables)
    failures += encoded_host_wrong(folder, tables)
    return report(failures, "the gallery on a plain static host, throttled, at " + PREFIX +
                  ", offline after one visit, and updated")


if __name__ == "__main__":
    sys.exit(main())
