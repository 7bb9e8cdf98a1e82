#!/usr/bin/env python3
"""The gallery's Run panel, in a real browser, against the programs built
for WebAssembly (the wasm test preset gives SUITE_TARGET=wasm and their
folder in SUITE_BIN_DIR; under any other preset the test is skipped).

Writes the gallery with the programs and opens every program's page from
disk (file://) in headless Chromium:
  - window.suite.run, on the sample case and two more cases of the table
    (all of them where there are fewer), gives the table's exact bytes,
    exit status, and standard error exactly when the case expects a
    failure;
  - a program that reads has a box for its input, one that reads nothing
    has none;
  - the Run button shows the sample's run as the harness's transcript of
    the case sets it out: the program's text, the typed input, where the
    input ended, the exit status;
  - prime_by_divisors on 2147483647 (2^31 steps) shows that it is running
    (the page answers meanwhile, its own timer tells how long the run goes
    on), and Stop ends the run within a second.

usage: run_panel_browser_test.py WRITER TABLES_JSON OUTPUT_DIR SCRIPTS
"""
import os
import sys
import time

from browser import (SKIP, browser_session, load_tables, page, report, wasm_target_or_skip,
                     write_gallery)

RUN = """
const done = arguments[arguments.length - 1];
const wait = () => window.suite ? suite.run(arguments[0]).then(done, (e) => done(String(e)))
                                : setTimeout(wait, 20);
wait();
"""

# Presses Run with the given input and gives the panel's text when the run
# has ended.
PRESS_RUN = """
const [input, done] = arguments;
const panel = document.getElementById('run-it');
const box = panel.querySelector('textarea');
if (box) box.value = input;
else if (input) { done({error: 'no box for the input'}); return; }
panel.querySelector('button.run').click();
const wait = () => {
  if (!panel.querySelector('button.run').disabled) {
    const text = (selector) => Array.from(panel.querySelectorAll('.result .terminal ' + selector))
        .map((e) => e.textContent).join('');
    const end = panel.querySelector('.result .end');
    done({out: text('.out'), typed: text('kbd'), eof: text('.eof'),
          end: end ? end.textContent : null});
  } else {
    setTimeout(wait, 20);
  }
};
setTimeout(wait, 20);
"""


def cases_to_run(table):
    quick = [case for case in table["cases"] if not case["slow"]]
    return quick[:3]


def check_runs(browser, folder, table):
    failures = []
    program = table["program"]
    browser.open(page(folder, f"{program}.html"))
    for case in cases_to_run(table):
        run = browser.execute_async(RUN, case["input"])
        where = f"{program}, case {case['name']}"
        if not isinstance(run, dict):
            failures.append(f"{where}: suite.run failed: {run}")
            continue
        if run["stdout"] != case["output"] or run["status"] != case["status"]:
            failures.append(f"{where}: suite.run gave {run['stdout']!r} with status "
                            f"{run['status']}, the table expects {case['output']!r} with "
                            f"status {case['status']}")
        if (run["stderr"] != "") != (case["status"] != 0):
            failures.append(f"{where}: standard error {run['stderr']!r}")
    reads = any(case["input"] for case in table["cases"])
    if browser.execute("return document.querySelector('#run-it textarea') !== null") != reads:
        failures.append(f"{program}: " + ("no box for its input" if reads else
                                          "a box for input, though it reads nothing"))
    sample = table["cases"][0]
    shown = browser.execute_async(PRESS_RUN, sample["input"])
    transcript = sample["transcript"]
    expected = {"out": sample["output"], "typed": transcript["typed"],
                "eof": transcript["end_of_input"], "end": f"exit status {sample['status']}"}
    if shown != expected:
        failures.append(f"{program}: the Run button shows {shown!r}, the harness's transcript "
                        f"is {expected!r}")
    return failures


def check_stop(browser, folder):
    """A run of 2^31 steps: the page answers while it runs, and Stop ends it."""
    failures = []
    browser.open(page(folder, "prime_by_divisors.html"))
    browser.execute("const panel = document.getElementById('run-it');"
                    "panel.querySelector('textarea').value = '2147483647\\n';"
                    "panel.querySelector('button.run').click();")
    time.sleep(1.6)
    # The page answers, and its own timer has told how long the run goes on.
    state = browser.execute("return document.querySelector('#run-it .state').textContent")
    if not state.startswith("running for"):
        failures.append(f"after 1.6 s the panel says {state!r}, not that it is running")
    browser.execute("document.querySelector('#run-it button.stop').click()")
    started = time.time()
    while True:
        state = browser.execute("return document.querySelector('#run-it .state').textContent")
        if state.startswith("Stopped"):
            break
        if time.time() - started > 1.0:
            failures.append(f"Stop did not end the run within a second: {state!r}")
            break
        time.sleep(0.05)
    return failures


def main():
    if not wasm_target_or_skip():
        return SKIP
    writer, tables_json, folder, scripts = sys.argv[1:5]
    tables = load_tables(tables_json)
    write_gallery(writer, folder, "--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"])
    failures = []
    with browser_session() as browser:
        for table in tables:
            failures += check_runs(browser, folder, table)
        failures += check_stop(browser, folder)
    runs = sum(len(cases_to_run(t)) for t in tables)
    return report(failures, f"Run panel: {runs} runs of {len(tables)} programs in Chromium, "
                            "and Stop")


if __name__ == "__main__":
    sys.exit(main())
