#!/usr/bin/env python3
"""The gallery's stepper: the traces recorded by GDB (trace.py) and their
replay in a real browser.

Writes the gallery with the page scripts and the programs built for GDB,
then checks:
  - each trace ends with the sample case's output, and every step's line
    lies inside the program's source; a second recording is the same;
  - array_sort's x is unsorted at its first step and sorted at its last,
    where it holds what the program prints of it, element by element;
    stepped forward, each step marks the elements of x that differ from
    the step before (the one the sort moved);
  - short_circuit shows an operand that || and && left unevaluated;
  - on array_sort's page, Forward to the end shows the sorted array and
    the whole output, Back to the start the first step (its line marked in
    the editor, aria-current="step"), and an arrow key pressed in the
    stepper moves one step, while one pressed in the editor does not;
  - the page's workspace, opened from disk: an edit in the editor survives
    a reload, and "Put back the suite's source" restores the source;
  - float_parameters' bytes (a std::array) at each step of print_triplet
    are the four bytes that store its x; trace.py on struct_fields.cpp
    shows a struct as its fields, an array of structs and a std::array as
    the program holds them;
  - at 1280x900 and at 390x844, the first 50 steps taken with the arrow
    keys each keep the line about to run inside the editor's box and on
    the screen, and the variables on the screen, and no page is wider
    than the screen.

With --two, only array_sort, short_circuit and float_parameters are
recorded and checked, once each, and only their pages are stepped at the
two sizes (the part that runs with the page scripts' other tests, in the
wasm preset; the whole run records all 28, two again, and steps every
page).

usage: stepper_browser_test.py WRITER TABLES_JSON OUTPUT_DIR SCRIPTS TRACED_DIR [--two]
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from browser import (CAMPAIGN_FIRST_FAILURE, STRUCT_FIELDS, browser_session, float_bytes_wrong,
                     load_tables, page, report, run_steps, struct_fields_wrong, write_gallery)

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
  now: Array.from(document.querySelectorAll('[aria-current=step]')).map((e) => e.dataset.line),
});
const first = read();
// The boxes marked at each step: the indices of each array's changed elements.
const marked = [];
for (let i = 0; i < traceData.steps.length; i++) {
  section.querySelector('.forward').click();
  marked.push(Array.from(section.querySelectorAll('dd table.array')).map((t) =>
      Array.from(t.rows[1].cells).flatMap((c, k) => (c.classList.contains('changed') ? [k] : []))));
}
const last = read();
for (let i = 0; i < traceData.steps.length; i++) section.querySelector('.back').click();
const start = read();
const key = (target) => target.dispatchEvent(
    new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true, cancelable: true}));
key(document.querySelector('#source .cm-content'));
const inEditor = read();
key(section);
const next = read();
return {first, last, start, inEditor, next, marked, steps: traceData.steps.length,
        line: traceData.steps[0].line};
"""

# An edit of the editor's text, then (after a reload) what the page shows.
EDIT = "suite.source = arguments[0]; return suite.source;"
KEPT = """
const kept = document.querySelector('#editor-tools .kept');
return {source: suite.source, said: !kept.hidden};
"""
PUT_BACK = """
document.querySelector('#editor-tools button.restore').click();
return suite.source;
"""

# Steps with the arrow key in the stepper, after its tab is chosen: after
# each step (and the editor's scroll, a few frames later) where the line about
# to run and the variables stand, and how wide the page is.
STEP_IN_VIEW = """
const [count, done] = arguments;
const tab = document.getElementById('step-it-tab');
const section = document.getElementById('step-it');
if (!tab || !section) { done('no stepper'); return; }
tab.click();
section.focus();
const wrong = [];
const inside = (box) => box.top >= 0 && box.bottom <= innerHeight && box.height > 0;
// The editor scrolls in a box of its own: the line must be inside it too.
const scroller = document.querySelector('#source .cm-scroller');
const inEditor = (box) => {
  const view = scroller.getBoundingClientRect();
  return box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
};
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
(async () => {
  for (let i = 0; i < Math.min(count, traceData.steps.length - 1); i++) {
    section.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));
    // The editor draws a line far from the last one, and scrolls to it, a
    // few frames later on a busy machine: a second at most.
    const shown = () => {
      const at = document.querySelector('[aria-current=step]');
      return at && inside(at.getBoundingClientRect()) && inEditor(at.getBoundingClientRect());
    };
    await frame();
    for (let frames = 0; frames < 60 && !shown(); frames++) await frame();
    const line = document.querySelector('[aria-current=step]');
    const variable = section.querySelector('.variables dt');
    if (!shown()) {
      wrong.push('step ' + (i + 2) + ': line ' + traceData.steps[i + 1].line + ' is ' +
                 (line ? 'at ' + JSON.stringify(line.getBoundingClientRect()) : 'not marked'));
    }
    if (variable && !inside(variable.getBoundingClientRect())) {
      wrong.push('step ' + (i + 2) + ': the variables are at ' +
                 Math.round(variable.getBoundingClientRect().top) + ' px');
    }
    if (wrong.length) break;
  }
  if (document.documentElement.scrollWidth > innerWidth) {
    wrong.push(document.documentElement.scrollWidth + ' px wide');
  }
  done(wrong);
})();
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
    if seen["start"] != seen["first"] or seen["start"]["now"] != [str(seen["line"])]:
        wrong.append(f"back at the start: {seen['start']}, at first {seen['first']}")
    if seen["inEditor"] != seen["start"]:
        wrong.append(f"an arrow key in the editor stepped: {seen['inEditor']['where']!r}")
    if not seen["next"]["where"].startswith(f"step 2 of {seen['steps']}"):
        wrong.append(f"the arrow key: {seen['next']['where']!r}")
    # Each step marks the elements of an array that differ from the step
    # before: the one the sort moved.
    steps = trace_of(folder, "array_sort")["steps"]
    moved = []
    for k in [min(j + 1, len(steps) - 1) for j in range(len(steps))]:
        before, step = steps[k - 1], steps[k]
        moved.append([[i for i, item in enumerate(v["value"])
                       if isinstance(values_at(before, v["name"]), list)
                       and values_at(before, v["name"])[i] != item]
                      for v in step["variables"] if isinstance(v.get("value"), list)])
    if not any(any(m) for m in moved):
        wrong.append("the trace moves no element of x")
    differing = [(j + 2, shown, due) for j, (shown, due) in enumerate(zip(seen["marked"], moved))
                 if shown != due]
    if differing:
        step, shown, due = differing[0]
        wrong.append(f"after {step - 1} steps forward the elements marked as moved are {shown}, "
                     f"those that differ from the step before {due}")
    return [f"array_sort.html, stepping: {w}" for w in wrong]


def editor_wrong(browser, folder, table, other):
    """An edit survives a reload and is the edited program's only (another
    page still shows its own source); putting back the suite's source
    restores it (and a reload then shows the source)."""
    with open(table["source"], encoding="utf-8") as f:
        source = f.read()
    with open(other["source"], encoding="utf-8") as f:
        other_source = f.read()
    name = table["program"] + ".html"
    edited = source.replace("int main()", "int main() // my edit", 1)
    browser.open(page(folder, name))
    wrong = []
    if browser.execute("return typeof suite.source") != "string" or \
            browser.execute("return suite.source") != source:
        wrong.append("the editor does not hold the suite's source")
    browser.execute(EDIT, edited)
    browser.open(page(folder, name))
    kept = browser.execute(KEPT)
    if kept != {"source": edited, "said": True}:
        wrong.append(f"after an edit and a reload: {kept}")
    browser.open(page(folder, other["program"] + ".html"))
    if browser.execute(KEPT) != {"source": other_source, "said": False}:
        wrong.append(f"{other['program']}.html shows the edit of {name}")
    browser.open(page(folder, name))
    if browser.execute(PUT_BACK) != source:
        wrong.append("putting back does not restore the source")
    browser.open(page(folder, name))
    if browser.execute(KEPT) != {"source": source, "said": False}:
        wrong.append("after putting back and a reload, the edit is back")
    return [f"{name}, the editor: {w}" for w in wrong]


def in_view_wrong(folder, tables):
    """At a desktop's size and at a phone's, the first 50 steps of every
    page keep the line about to run (inside the editor's box, on the
    screen) and the variables on the screen."""
    failures = []
    for width in (None, 390):
        with browser_session(width) as browser:
            if width is None:
                browser.call("POST", f"/session/{browser.session}/window/rect",
                             {"width": 1280, "height": 900})
                # The window's frame takes some of it: the page gets 900 px.
                inner = browser.execute("return outerHeight - innerHeight")
                browser.call("POST", f"/session/{browser.session}/window/rect",
                             {"width": 1280, "height": 900 + inner})
            for table in tables:
                browser.open(page(folder, table["program"] + ".html"))
                # The page's own size (a blank page has no viewport of a phone).
                size = browser.execute("return innerWidth + 'x' + innerHeight")
                wrong = browser.execute_async(STEP_IN_VIEW, 50)
                if wrong:
                    failures.append(f"{table['program']}.html at {size}: {wrong}")
                    if CAMPAIGN_FIRST_FAILURE:
                        return failures
    return failures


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
    # What the program holds at the end, every element to the last: the
    # lines " x[i] = v" it prints after the sort.
    printed = [int(v) for _, v in re.findall(r" x\[(\d+)\] = (-?\d+)\n",
                                             trace_of(folder, "array_sort")["output"])]
    if not printed or arrays[-1:] != [printed]:
        wrong.append(f"array_sort: x is {arrays[-1:]} at the last step, the program prints {printed}")
    # a++ || b++ && c++ with a false and b false: c++ is not evaluated, so
    # back in the caller a and b have changed and c has not.
    steps = trace_of(folder, "short_circuit")["steps"]
    skipped = [i for i in range(1, len(steps)) if steps[i - 1]["function"] == "a lambda" and
               steps[i]["changed"] and "c" not in steps[i]["changed"] and
               {"a", "b"} <= set(steps[i]["changed"])]
    if not skipped:
        wrong.append("short_circuit: no step shows an operand left unevaluated")
    # float_parameters' bytes, a std::array, as the boxes of what x stores.
    wrong += float_bytes_wrong(trace_of(folder, "float_parameters"))
    return wrong


def struct_fields_traced_wrong():
    """trace.py on struct_fields.cpp, built as the gallery builds its
    programs for GDB (-O0 -g)."""
    with tempfile.TemporaryDirectory() as scratch:
        binary = os.path.join(scratch, "struct_fields")
        subprocess.run(["g++", "-std=c++20", "-O0", "-g", "-o", binary, STRUCT_FIELDS], check=True)
        trace = recorded_again(scratch, {"program": "struct_fields", "source": STRUCT_FIELDS,
                                         "cases": [{"input": ""}]})
    return [f"trace.py: {w}" for w in struct_fields_wrong(trace)]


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


def recorded_again_wrong(traced, tables, folder):
    """Two recordings of the same program and input are the same (no
    addresses, no times): two programs with loops, lambdas and arrays."""
    return [f"{table['program']}: a second recording differs from the first" for table in tables
            if table["program"] in ("array_sort", "short_circuit") and
            recorded_again(traced, table) != trace_of(folder, table["program"])]


def steps_wrong(folder, tables, traced, again=True):
    array_sort = next(t for t in tables if t["program"] == "array_sort")
    short_circuit = next(t for t in tables if t["program"] == "short_circuit")
    with browser_session() as browser:
        return run_steps([
            ("the traces", lambda: traces_wrong(folder, tables) + struct_fields_traced_wrong()),
            ("recorded again", lambda: recorded_again_wrong(traced, tables, folder) if again else []),
            ("stepping", lambda: stepper_wrong(browser, folder, tables)),
            ("the editor", lambda: editor_wrong(browser, folder, array_sort, short_circuit)),
            # The page tests' part steps the pages of its two traces; the
            # whole run every page.
            ("in view", lambda: in_view_wrong(folder, tables)),
        ])


def main():
    writer, tables_json, folder, scripts, traced = sys.argv[1:6]
    tables = load_tables(tables_json)
    two = "--two" in sys.argv[6:]
    with tempfile.TemporaryDirectory(prefix="traced-") as chosen:
        if two:
            # The page tests' part: the two programs whose traces the
            # checks above look into, recorded from a folder of their own.
            tables = [t for t in tables
                      if t["program"] in ("array_sort", "short_circuit", "float_parameters")]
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
