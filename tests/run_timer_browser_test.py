#!/usr/bin/env python3
"""The Run panel's time limit counts the time the program computes, never
the time it waits for the student at a prompt. In headless Chromium, on
the gallery served on 127.0.0.1 (the wasm test preset gives SUITE_TARGET=wasm
and the programs' folder in SUITE_BIN_DIR; under any other preset, or
without the page's compiler, the test is skipped):

  - prime_by_trial waits at its prompt longer than the limit before 97 and
    Enter are typed: the panel still says it waits for input, and the run
    goes on to its answer and status 0, not stopped;
  - a version of the student's that reads and then computes for ever
    (run_panel_fixtures/computes_after_its_read_prime_by_trial.cpp), typed
    into after a wait at its prompt, is stopped by the limit: the panel
    says the time limit's words, and the run shows no exit status.

Each run takes the limit (10 s) and more: the test carries the label
panels_slow, which the wasm preset runs and the everyday run leaves out.

usage: run_timer_browser_test.py WRITER COMPILER_DIR BINARYEN_DIR FIXTURES_DIR OUTPUT_DIR
                                 SCRIPTS
"""
import os
import sys
import time

from browser import SKIP, browser_session, report, served, page_compiler_or_skip, write_gallery

# Starts a run by the Run button, of the editor's text when source is not
# null, and gives the panel's time limit once the program waits for input.
START = """
const [source, done] = arguments;
if (source !== null) suite.source = source;
const panel = document.getElementById('run-it');
document.getElementById('run-it-tab').click();
panel.querySelector('button.run').click();
const wait = () => {
  const line = panel.querySelector('.terminal input.line');
  if (line && !line.hidden) done(Number(panel.dataset.timeLimitMs));
  else if (panel.querySelector('.result .end, .compiler-messages')) done(null);
  else setTimeout(wait, 50);
};
setTimeout(wait, 50);
"""

# Hands a line on at Enter, as typed into the input line.
ENTER = """
const line = document.querySelector('#run-it .terminal input.line');
line.value = arguments[0];
line.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
"""

# The panel as it is now: the terminal's text, the exit status shown after
# it (null while none is), the state's words, whether Stop can be pressed.
PANEL = """
const panel = document.getElementById('run-it');
const end = panel.querySelector('.result .end');
return {text: panel.querySelector('.terminal').textContent, end: end ? end.textContent : null,
        state: panel.querySelector('.state').textContent,
        running: !panel.querySelector('button.stop').disabled};
"""

WAITING = "waiting for input: type a line, then Enter"


def until_over(browser, seconds):
    """The panel once its run is over (Stop disabled), or as it is after
    seconds more."""
    deadline = time.time() + seconds
    while True:
        shown = browser.execute(PANEL)
        if not shown["running"] or time.time() > deadline:
            return shown
        time.sleep(0.1)


def check_long_wait(browser, origin):
    """A wait at the prompt longer than the limit stops nothing."""
    failures = []
    browser.open(f"{origin}/prime_by_trial.html")
    limit = browser.execute_async(START, None)
    if limit is None:
        return ["prime_by_trial: the run ended before its prompt"]
    time.sleep(limit / 1000 + 2)
    shown = browser.execute(PANEL)
    if shown != {"text": "$ prime_by_trial\n Upisi broj n: ", "end": None, "state": WAITING,
                 "running": True}:
        failures.append(f"prime_by_trial, {limit / 1000:g} s and 2 s more at its prompt: the "
                        f"panel shows {shown!r}, not its prompt, waiting for input")
    browser.execute(ENTER, "97")
    shown = until_over(browser, 30)
    expected = {"text": "$ prime_by_trial\n Upisi broj n: 97\n Broj 97 je prost\n",
                "end": "exit status 0", "state": "", "running": False}
    if shown != expected:
        failures.append(f"prime_by_trial, 97 typed after the wait: the panel shows {shown!r}, "
                        f"not {expected!r}")
    return failures


def check_long_computation(browser, origin, fixtures_dir):
    """A computation past the limit after a wait at the prompt is stopped."""
    failures = []
    with open(os.path.join(fixtures_dir, "computes_after_its_read_prime_by_trial.cpp"),
              encoding="utf-8") as f:
        source = f.read()
    browser.open(f"{origin}/prime_by_trial.html")
    limit = browser.execute_async(START, source)
    if limit is None:
        return ["the version that computes for ever did not reach its prompt: "
                f"{browser.execute(PANEL)!r}"]
    # A wait shorter than the limit, then the computation.
    time.sleep(3)
    browser.execute(ENTER, "5")
    shown = until_over(browser, limit / 1000 + 30)
    said = (f"Stopped after {limit / 1000:g} s: the program was still running (a loop that does "
            "not end, or one that takes very long).")
    expected = {"text": "$ prime_by_trial\n Upisi broj n: 5\n", "end": None, "state": said,
                "running": False}
    if shown != expected:
        failures.append(f"the version that computes for ever after 5: the panel shows {shown!r}, "
                        f"not {expected!r}")
    return failures


def main():
    writer, compiler, binaryen, fixtures_dir, folder, scripts = sys.argv[1:7]
    if not page_compiler_or_skip(compiler):
        return SKIP
    write_gallery(writer, folder, "--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"],
                  "--compiler", compiler, "--binaryen", binaryen)
    failures = []
    with served(folder) as origin, browser_session() as browser:
        # The first compile in the page loads the compiler.
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        failures += check_long_wait(browser, origin)
        failures += check_long_computation(browser, origin, fixtures_dir)
    return report(failures, "Run panel's time limit: a wait at the prompt past it, and a "
                            "computation past it after a wait, in Chromium")


if __name__ == "__main__":
    sys.exit(main())
