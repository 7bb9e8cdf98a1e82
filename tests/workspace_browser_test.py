#!/usr/bin/env python3
"""The workspace as ./setup-and-serve serves it, driven in headless
Chromium as a student would use it (CI starts the command in the
background on its clean clone, hands this test the address, and stops the
server after it): prime_by_trial's page runs the program; checks a version
whose last trial divisor is left out (the README's broken version) with
the Check button, its failing cases failed and the others passed; steps
through the recorded sample to its end, whose output is the run's; and
records the broken version's run on 9 and steps it to its wrong answer.
The server gives the compiler's files as WebAssembly, gzipped.

usage: workspace_browser_test.py ORIGIN SOURCE_DIR
"""
import os
import sys
import urllib.request

from browser import browser_session, report

PROGRAM = "prime_by_trial"

RUN = """
const done = arguments[arguments.length - 1];
suite.run(arguments[0]).then(done, (e) => done('the run failed: ' + e));
"""

# Puts the source in the editor, presses Check, and gives each case's row
# (its name and status) once the report is there.
PRESS_CHECK = """
const [source, done] = arguments;
suite.source = source;
document.getElementById('check-it-tab').click();
const panel = document.getElementById('check-it');
panel.querySelector('button.check').click();
const wait = () => {
  if (panel.querySelector('.report').textContent && !panel.querySelector('button.check').disabled) {
    done({summary: panel.querySelector('.report-view .summary').textContent,
          rows: Object.fromEntries(Array.from(panel.querySelectorAll('[data-case]')).map(
              (row) => [row.dataset.case, row.dataset.status]))});
  } else {
    setTimeout(wait, 50);
  }
};
setTimeout(wait, 50);
"""

# Steps the stepper from its first step to its last with Forward: the
# count of steps, the line marked at each, and the output at the end.
STEP_THROUGH = """
const done = arguments[arguments.length - 1];
const section = document.getElementById('step-it');
const where = () => section.querySelector('.where').textContent;
// The stepper's part of the page scripts comes when its pane is opened.
document.getElementById('step-it-tab').click();
const go = () => {
  if (!section || section.hidden || !where()) { setTimeout(go, 50); return; }
  const count = Number(where().match(/^step 1 of (\\d+)/)[1]);
  const lines = [where().match(/line (\\d+)/)[1]];
  for (let i = 1; i < count; i++) {
    section.querySelector('.forward').click();
    lines.push(where().match(/line (\\d+)/)[1]);
  }
  done({count, lines, last: where(), output: section.querySelector('.output').textContent,
        input: (section.querySelector('#step-input') || {}).value});
};
go();
"""

# Records the editor's text on an input with the stepper's form, and
# waits until its steps are shown (or the recording failed).
RECORD = """
const [source, input, done] = arguments;
suite.source = source;
const section = document.getElementById('step-it');
document.getElementById('step-it-tab').click();
const form = section.querySelector('form.record');
if (form.hidden) { done('the form to record a run is hidden'); return; }
form.querySelector('textarea').value = input;
form.querySelector('[value=editor]').checked = true;
form.requestSubmit();
const state = form.querySelector('.recording');
const wait = () => {
  if (state.textContent === '') done('');
  else if (state.textContent.startsWith('The run could not')) done(state.textContent);
  else setTimeout(wait, 50);
};
setTimeout(wait, 50);
"""


def served_wrong(origin):
    """The compiler's code, as the server gives it to a browser."""
    request = urllib.request.Request(f"{origin}/compiler/llvm.core2.wasm", method="HEAD",
                                     headers={"Accept-Encoding": "gzip"})
    with urllib.request.urlopen(request, timeout=120) as answer:
        kind, encoding = answer.headers["Content-Type"], answer.headers.get("Content-Encoding")
    if kind != "application/wasm" or encoding != "gzip":
        return [f"compiler/llvm.core2.wasm served as {kind}, {encoding}"]
    return []


def main():
    origin, source_dir = sys.argv[1:3]
    with open(os.path.join(source_dir, "integers", PROGRAM, PROGRAM + ".cpp"),
              encoding="utf-8") as f:
        suite_source = f.read()
    broken = suite_source.replace("i <= r", "i < r")
    failures = served_wrong(origin)
    if broken == suite_source:
        failures.append("the source has no 'i <= r' to break")
    with browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 300000})
        browser.open(f"{origin}/{PROGRAM}.html")
        run = browser.execute_async(RUN, "97\n")
        if run != {"stdout": " Upisi broj n:  Broj 97 je prost\n", "stderr": "", "status": 0}:
            failures.append(f"suite.run('97\\n'): {run}")

        checked = browser.execute_async(PRESS_CHECK, broken)
        rows = checked["rows"] if isinstance(checked, dict) else {}
        for case, status in [("n_9", "fail"), ("n_25", "fail"), ("n_49", "fail"),
                             ("n_97", "pass"), ("n_7", "pass")]:
            if rows.get(case) != status:
                failures.append(f"Check of the broken version: {case} is {rows.get(case)}, "
                                f"expected {status} ({checked})")
        checked = browser.execute_async(PRESS_CHECK, suite_source)
        if not checked["rows"] or set(checked["rows"].values()) != {"pass"}:
            failures.append(f"Check of the suite's source: {checked}")

        browser.open(f"{origin}/{PROGRAM}.html")
        stepped = browser.execute_async(STEP_THROUGH)
        sample = browser.execute_async(RUN, stepped["input"])
        if stepped["count"] < 3 or len(set(stepped["lines"])) < 3:
            failures.append(f"the sample's steps: {stepped}")
        if not isinstance(sample, dict) or stepped["output"] != sample["stdout"]:
            failures.append(f"the sample stepped to its end shows {stepped['output']!r}, "
                            f"the run prints {sample}")
        said = browser.execute_async(RECORD, broken, "9\n")
        if said:
            failures.append(f"recording the broken version: {said}")
        else:
            own = browser.execute_async(STEP_THROUGH)
            if own["output"] != " Upisi broj n:  Broj 9 je prost\n":
                failures.append(f"the broken version's run on 9, stepped to its end, shows "
                                f"{own['output']!r}")
    return report(failures, f"the served workspace at {origin}: {PROGRAM} run, checked, stepped")


if __name__ == "__main__":
    sys.exit(main())
