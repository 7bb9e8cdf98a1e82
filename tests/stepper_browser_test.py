#!/usr/bin/env python3
"""The gallery's stepper: the traces recorded by GDB (trace.py) and their
replay in a real browser.

Writes the gallery with the page scripts and the programs built for GDB,
then checks:
  - each trace ends with the sample case's output, and every step's line
    lies inside the program's source; a second recording is the same;
  - array_sort's x is unsorted at its first step and sorted at its last;
  - short_circuit shows an operand that || and && left unevaluated;
  - on array_sort's page, Forward to the end shows the sorted array and
    the whole output, Back to the start the first step, and an arrow key
    moves one step.

With --two, only array_sort and short_circuit are recorded and checked,
once each (the everyday run's part; the whole run records all 28, and
the two again).

usage: stepper_browser_test.py WRITER TABLES_JSON OUTPUT_DIR SCRIPTS TRACED_DIR [--two]
"""
import json
import os
import subprocess
import sys
import tempfile

from browser import browser_session, load_tables, page, report, write_gallery

# Steps array_sort's sample run to the end, back to the start, and one
# step on with the arrow key; reads the stepper each time.
STEPPER = """
const section = document.getElementById('step-it');
if (!section || section.hidden) return null;
const read = () => ({
  where: section.querySelector('.where').textContent,
  arrays: Array.from(section.querySelectorAll('dd table.array')).map(
      (t) => Array.from(t.rows[1].cells).map((c) => c.textContent)),
  output: section.querySelector('.output').textContent,
  now: Array.from(document.querySelectorAll('#source a.now')).map((a) => a.id),
});
const first = read();
for (let i = 0; i < traceData.steps.length; i++) section.querySelector('.forward').click();
const last = read();
for (let i = 0; i < traceData.steps.length; i++) section.querySelector('.back').click();
const start = read();
document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));
const next = read();
return {first, last, start, next, steps: traceData.steps.length, line: traceData.steps[0].line};
"""


def stepper_wrong(browser, folder, tables):
    browser.open(page(folder, "array_sort.html"))
    seen = browser.execute(STEPPER)
    if seen is None:
        return ["array_sort.html: no stepper"]
    wrong = []
    expected = next(t for t in tables if t["program"] == "array_sort")["cases"][0]["output"]
    last_array = seen["last"]["arrays"][0] if seen["last"]["arrays"] else []
    if last_array != sorted(last_array, key=int) or seen["last"]["output"] != expected:
        wrong.append(f"at the end: x is {last_array}, the output {seen['last']['output']!r}")
    if seen["start"] != seen["first"] or seen["start"]["now"] != [f"L-{seen['line']}"]:
        wrong.append(f"back at the start: {seen['start']}, at first {seen['first']}")
    if not seen["next"]["where"].startswith(f"step 2 of {seen['steps']}"):
        wrong.append(f"the arrow key: {seen['next']['where']!r}")
    return [f"array_sort.html, stepping: {w}" for w in wrong]


def trace_of(folder, program):
    """The steps of a program's trace (traces/NAME.js sets traceData)."""
    with open(os.path.join(folder, "traces", program + ".js"), encoding="utf-8") as f:
        text = f.read()
    return json.loads(text[text.index("=") + 1:].strip().rstrip(";"))


def values_at(step, name):
    return next((v.get("value") for v in step["variables"] if v["name"] == name), None)


def traces_wrong(folder, tables):
    """The stepper's traces: each ends with the sample's output and stays
    inside its source; array_sort's array goes from unsorted to sorted;
    short_circuit shows an operand that was not evaluated."""
    wrong = []
    for table in tables:
        program = table["program"]
        if not os.path.exists(os.path.join(folder, "traces", program + ".js")):
            wrong.append(f"{program}: no trace")
            continue
        trace = trace_of(folder, program)
        if trace["output"] != table["cases"][0]["output"]:
            wrong.append(f"{program}: the trace ends with the output {trace['output']!r}")
        with open(table["source"], encoding="utf-8") as f:
            lines = len(f.read().split("\n"))
        outside = [s["line"] for s in trace["steps"] if not 1 <= s["line"] <= lines]
        if outside or not trace["steps"]:
            wrong.append(f"{program}: {len(trace['steps'])} steps, lines outside the source: "
                         f"{outside[:5]}")
    if wrong:
        return wrong
    steps = trace_of(folder, "array_sort")["steps"]
    arrays = [[int(v) for v in values_at(s, "x")] for s in steps if values_at(s, "x")]
    if not arrays or arrays[0] == sorted(arrays[0]) or arrays[-1] != sorted(arrays[0]):
        wrong.append(f"array_sort: x goes from {arrays[:1]} to {arrays[-1:]}")
    # a++ || b++ && c++ with a false and b false: c++ is not evaluated, so
    # back in the caller a and b have changed and c has not.
    steps = trace_of(folder, "short_circuit")["steps"]
    skipped = [i for i in range(1, len(steps)) if steps[i - 1]["function"] == "a lambda" and
               steps[i]["changed"] and "c" not in steps[i]["changed"] and
               {"a", "b"} <= set(steps[i]["changed"])]
    if not skipped:
        wrong.append("short_circuit: no step shows an operand left unevaluated")
    return wrong


def recorded_again(traced, table):
    """The trace of a program's sample run, recorded once more."""
    trace_py = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "gallery",
                            "trace.py")
    with tempfile.TemporaryDirectory() as scratch:
        files = {name: os.path.join(scratch, name) for name in ("input", "output", "json")}
        with open(files["input"], "w", encoding="utf-8") as f:
            f.write(table["cases"][0]["input"])
        environment = dict(os.environ, TRACE_SOURCE=table["source"], TRACE_INPUT=files["input"],
                           TRACE_OUTPUT=files["output"], TRACE_JSON=files["json"])
        subprocess.run(["gdb", "-batch", "-nx", "-x", trace_py, "--args",
                        os.path.join(traced, table["program"])], env=environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        with open(files["json"], encoding="utf-8") as f:
            return json.load(f)


def steps_wrong(folder, tables, traced, again=True):
    failures = traces_wrong(folder, tables)
    # Two recordings of the same program and input are the same (no
    # addresses, no times): two programs with loops, lambdas and arrays.
    for table in tables:
        if again and table["program"] in ("array_sort", "short_circuit") and \
                recorded_again(traced, table) != trace_of(folder, table["program"]):
            failures.append(f"{table['program']}: a second recording differs from the first")
    with browser_session() as browser:
        failures += stepper_wrong(browser, folder, tables)
    return failures


def main():
    writer, tables_json, folder, scripts, traced = sys.argv[1:6]
    tables = load_tables(tables_json)
    two = "--two" in sys.argv[6:]
    with tempfile.TemporaryDirectory(prefix="traced-") as chosen:
        if two:
            # The everyday run's part: the two programs whose traces the
            # checks above look into, recorded from a folder of their own.
            tables = [t for t in tables if t["program"] in ("array_sort", "short_circuit")]
            for table in tables:
                os.symlink(os.path.join(traced, table["program"]),
                           os.path.join(chosen, table["program"]))
            traced = chosen
        write_gallery(writer, folder, "--scripts", scripts, "--traced", traced)
        # The second recording of each is the whole run's.
        return report(steps_wrong(folder, tables, traced, again=not two),
                      f"stepper: {len(tables)} traces")


if __name__ == "__main__":
    sys.exit(main())
