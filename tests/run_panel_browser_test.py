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
  - the same cases at the prompt, through window.suite.start: before any
    input, read() gives exactly the prompt (what the program prints
    before it reads); after the case's input and its end, read() gives
    the rest of the output and the run the table's bytes and status;
  - the Run button starts the program in the panel's terminal; the
    sample's input, handed on line by line at Enter while the program
    waits (and a last line without a line end by Ctrl-D), gives the run as
    the harness's transcript of the case sets it out: the program's text,
    the typed input, where the input ended, the exit status;
  - key presses: on prime_by_trial the cursor is in the input line when
    the program waits, typing 97 and Enter shows the answer; Ctrl-D at
    digit_product's prompt ends its input (a failed read, status 1); two
    lines pasted at once into common_measure are handed on one by one;
  - key presses and pastes against suite.run on the input they stand for:
    the terminal shows the same output, typed input, exit status and
    standard error (Ctrl-D on an empty line and after typed text, a paste
    whose last line is left on the input line to be finished);
  - prime_by_divisors on 2147483647 (2^31 steps) shows that it is running
    (the page answers meanwhile, its own timer tells how long the run goes
    on), and Stop ends the run within a second, saying after how long.

usage: run_panel_browser_test.py WRITER TABLES_JSON OUTPUT_DIR SCRIPTS
"""
import os
import re
import sys
import time

from browser import (SKIP, browser_session, load_tables, page, report, run_steps,
                     wasm_target_or_skip, write_gallery)

RUN = """
const done = arguments[arguments.length - 1];
const wait = () => window.suite ? suite.run(arguments[0]).then(done, (e) => done(String(e)))
                                : setTimeout(wait, 20);
wait();
"""

# A session at the prompt: what read() gives before any input, then the
# whole run after the input and its end.
AT_THE_PROMPT = """
const [input, done] = arguments;
const session = suite.start();
session.read().then((prompt) => {
  session.write(input);
  session.end();
  return session.read().then((rest) => session.done.then((run) => done({prompt, rest, ...run})));
}).catch((e) => done(String(e)));
"""

# Presses Run, hands on each line of the input at Enter when the program
# waits (a last line without a line end by Ctrl-D), and gives the panel's
# text when the run has ended.
PRESS_RUN = """
const [input, done] = arguments;
const panel = document.getElementById('run-it');
const lines = input === '' ? [] : input.split('\\n');
panel.querySelector('button.run').click();
let endedAfterLine = false;
const key = (line, init) => line.dispatchEvent(new KeyboardEvent('keydown', init));
const wait = () => {
  const line = panel.querySelector('.terminal input.line');
  if (line && !line.hidden && lines.length > 0) {
    line.value = lines.shift();
    if (lines.length > 0) key(line, {key: 'Enter'});
    else {
      endedAfterLine = line.value === '';
      key(line, {key: 'd', ctrlKey: true});
    }
  }
  if (panel.querySelector('button.stop').disabled) {
    const text = (selector) => Array.from(panel.querySelectorAll('.result .terminal ' + selector))
        .map((e) => e.textContent).join('');
    const end = panel.querySelector('.result .end');
    done({out: text('.out'), typed: text('kbd'), eof: text('.eof'),
          end: end ? end.textContent : null, endedAfterLine});
  } else {
    setTimeout(wait, 20);
  }
};
setTimeout(wait, 20);
"""

# The panel's terminal when the program waits or has ended: its text, the
# input line's focus, the exit status.
TERMINAL = """
const done = arguments[arguments.length - 1];
const panel = document.getElementById('run-it');
const wait = () => {
  const line = panel.querySelector('.terminal input.line');
  const ended = panel.querySelector('.result .end');
  if ((line && !line.hidden) || ended) {
    done({text: panel.querySelector('.terminal').textContent,
          focused: line !== null && document.activeElement === line,
          end: ended ? ended.textContent : null});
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
    for case in cases_to_run(table) if reads else []:
        run = browser.execute_async(AT_THE_PROMPT, case["input"])
        where = f"{program}, case {case['name']} at the prompt"
        if not isinstance(run, dict):
            failures.append(f"{where}: suite.start failed: {run}")
            continue
        if run["prompt"] != table["prompt"]:
            failures.append(f"{where}: before any input read() gave {run['prompt']!r}, "
                            f"the prompt is {table['prompt']!r}")
        if run["stdout"] != case["output"] or run["status"] != case["status"]:
            failures.append(f"{where}: the run gave {run['stdout']!r} with status "
                            f"{run['status']}, the table expects {case['output']!r} with "
                            f"status {case['status']}")
        # A read gives what was printed since the read before it.
        if run["prompt"] + run["rest"] != run["stdout"]:
            failures.append(f"{where}: after the input read() gave {run['rest']!r}, "
                            f"not what followed the prompt in {run['stdout']!r}")
    sample = table["cases"][0]
    shown = browser.execute_async(PRESS_RUN, sample["input"])
    transcript = sample["transcript"]
    # A program that reads again after the last line of its input (a read
    # that holds a console open) is given the end of the input by Ctrl-D,
    # which the terminal shows.
    ended_by_key = "[end of input]" if shown.get("endedAfterLine") else ""
    expected = {"out": sample["output"], "typed": transcript["typed"],
                "eof": transcript["end_of_input"] or ended_by_key,
                "end": f"exit status {sample['status']}",
                "endedAfterLine": shown.get("endedAfterLine")}
    if shown != expected:
        failures.append(f"{program}: the Run button shows {shown!r}, the harness's transcript "
                        f"is {expected!r}")
    return failures


def type_keys(browser, keys):
    """Key presses into the element that has the focus, as WebDriver sends
    them (\ue007 is Enter, \ue009 Control)."""
    element = browser.call("GET", f"/session/{browser.session}/element/active")
    element_id = next(iter(element.values()))
    browser.call("POST", f"/session/{browser.session}/element/{element_id}/value",
                 {"text": keys})


def check_keys(browser, folder, tables):
    """The terminal driven by key presses: typing and Enter, Ctrl-D, a paste."""
    failures = []
    browser.open(page(folder, "prime_by_trial.html"))
    browser.execute("document.querySelector('#run-it button.run').click()")
    shown = browser.execute_async(TERMINAL)
    if shown["text"] != "$ prime_by_trial\n Upisi broj n: " or not shown["focused"]:
        failures.append(f"prime_by_trial at its prompt shows {shown!r}, not its prompt with the "
                        "cursor in the input line")
    type_keys(browser, "97\ue007")
    shown = browser.execute_async(TERMINAL)
    if shown["text"] != "$ prime_by_trial\n Upisi broj n: 97\n Broj 97 je prost\n" or \
            shown["end"] != "exit status 0":
        failures.append(f"prime_by_trial after 97 and Enter shows {shown!r}")
    typed = browser.execute("return Array.from(document.querySelectorAll('#run-it .terminal kbd'))"
                            ".map((e) => e.textContent)")
    if typed != ["97\n"]:
        failures.append(f"prime_by_trial: the typed text in bold is {typed!r}, not 97 and Enter")

    browser.open(page(folder, "digit_product.html"))
    browser.execute("document.querySelector('#run-it button.run').click()")
    browser.execute_async(TERMINAL)
    type_keys(browser, "\ue009d\ue009")
    shown = browser.execute_async(TERMINAL)
    if not shown["text"].endswith("[end of input]\n") or shown["end"] != "exit status 1":
        failures.append(f"digit_product after Ctrl-D at its prompt shows {shown!r}, not the end "
                        "of input and status 1")

    # Two lines pasted at once are handed on as if typed, one per read:
    # common_measure's sample, its two numbers on two lines.
    sample = next(t for t in tables if t["program"] == "common_measure")["cases"][0]
    browser.open(page(folder, "common_measure.html"))
    browser.execute("document.querySelector('#run-it button.run').click()")
    browser.execute_async(TERMINAL)
    paste(browser, sample["input"].replace(" ", "\n"))
    shown = browser.execute_async(TERMINAL)
    typed = browser.execute("return Array.from(document.querySelectorAll('#run-it .terminal kbd'))"
                            ".map((e) => e.textContent)")
    expected = "$ common_measure\n" + sample["transcript"]["before"] + \
        sample["input"].replace(" ", "\n") + sample["transcript"]["after"]
    if typed != [line + "\n" for line in sample["input"].split()] or \
            shown["text"] != expected or shown["end"] != f"exit status {sample['status']}":
        failures.append(f"common_measure: after pasting two lines the typed lines are "
                        f"{typed!r} and the terminal shows {shown!r}, not {expected!r}")
    return failures


# The terminal when the run has ended: the program's text, the typed
# input, the first line after the terminal (the exit status) and standard
# error ("" when none is shown).
ENDED = """
const done = arguments[arguments.length - 1];
const panel = document.getElementById('run-it');
const text = (selector) => Array.from(panel.querySelectorAll('.result ' + selector))
    .map((e) => e.textContent).join('');
const wait = () => {
  const end = panel.querySelector('.result .end');
  if (end) {
    done({out: text('.terminal .out'), typed: text('.terminal kbd'), end: end.textContent,
          stderr: text('.stderr')});
  } else {
    setTimeout(wait, 20);
  }
};
setTimeout(wait, 20);
"""

# (what the row is for, program, text pasted at its first prompt or None,
# keys typed then, the input that the run is given)
TYPED = [
    ("Ctrl-D on an empty line ends the input: the failed read's message on standard error",
     "digit_product", None, "\ue009d\ue009", ""),
    ("Ctrl-D hands on what is on the line, without a line end",
     "digit_product", None, "7\ue009d\ue009", "7"),
    ("a paste's last line, not ended, stays on the input line for the next key presses",
     "common_measure", "1071\n46", "2\ue007", "1071\n462\n"),
]


def paste(browser, text):
    browser.execute("""
      const line = document.querySelector('#run-it input.line');
      const data = new DataTransfer();
      data.setData('text', arguments[0]);
      line.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, cancelable: true}));
    """, text)


def check_typed(browser, folder):
    """What the terminal shows after key presses is the run on the input
    they hand on, as suite.run gives it."""
    failures = []
    for what, program, pasted, keys, given in TYPED:
        browser.open(page(folder, f"{program}.html"))
        run = browser.execute_async(RUN, given)
        browser.execute("document.querySelector('#run-it button.run').click()")
        browser.execute_async(TERMINAL)
        if pasted is not None:
            paste(browser, pasted)
            browser.execute_async(TERMINAL)
        type_keys(browser, keys)
        shown = browser.execute_async(ENDED)
        expected = {"out": run["stdout"], "typed": given, "end": f"exit status {run['status']}",
                    "stderr": run["stderr"]}
        if shown != expected:
            failures.append(f"{program}, {what}: the terminal shows {shown!r}, suite.run on "
                            f"{given!r} gives {expected!r}")
    return failures


def check_stop(browser, folder):
    """A run of 2^31 steps: the page answers while it runs, and Stop ends it."""
    failures = []
    browser.open(page(folder, "prime_by_divisors.html"))
    browser.execute("document.querySelector('#run-it button.run').click()")
    browser.execute_async(TERMINAL)
    type_keys(browser, "2147483647\ue007")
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
            if not re.fullmatch(r"Stopped after \d+ s: the program was still running\.", state):
                failures.append(f"after Stop the panel says {state!r}, not after how long the "
                                "student stopped it")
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
    with browser_session() as browser:
        failures = run_steps([(t["program"], lambda t=t: check_runs(browser, folder, t))
                              for t in tables] + [
            ("the keys", lambda: check_keys(browser, folder, tables)),
            ("typed ahead", lambda: check_typed(browser, folder)),
            ("Stop", lambda: check_stop(browser, folder)),
        ])
    runs = sum(len(cases_to_run(t)) for t in tables)
    return report(failures, f"Run panel: {runs} runs of {len(tables)} programs in Chromium, "
                            "each at the prompt too where it reads; key presses, and Stop")


if __name__ == "__main__":
    sys.exit(main())
