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
A page that does not load, or misses a case, fails the test. The layout
(with Pygments), at desktop width and at the 390 px of a phone:
  - no page is wider than the screen; code is set at 13 px or more; the
    switch covers no link, and its hidden checkbox does not take the
    clicks of the "All programs" link; line numbers have a contrast of at
    least 4.5:1;
  - a linked line (#L-14) is marked and stands below the top edge;
  - previous and next links follow the order of the index, the
    breadcrumb's topic links to its section of the index; the legend of
    typed input is there only for programs that read; the sample run
    stands open and the others are folded.

With the programs built for GDB (--traced), the stepper's traces instead:
  - each trace ends with the sample case's output, and every step's line
    lies inside the program's source; a second recording is the same;
  - array_sort's x is unsorted at its first step and sorted at its last;
  - short_circuit shows an operand that || and && left unevaluated;
  - on array_sort's page, Forward to the end shows the sorted array and
    the whole output, Back to the start the first step, and an arrow key
    moves one step.

usage: gallery_browser_test.py WRITER TABLES_JSON OUTPUT_DIR [PYGMENTIZE] [--traced DIR]
"""
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile

from browser import Browser

# Read from the rendered page: the text of the code cell, and per run the
# program's text (the .out spans), the typed input and the exit status line.
READ_PAGE = """
// The folded runs are unfolded first: text that is not rendered has no innerText.
document.querySelectorAll('section.run details').forEach((d) => { d.open = true; });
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


# Read from the rendered page, for its layout.
LAYOUT = """
const rect = (e) => e.getBoundingClientRect();
const overlap = (a, b) => !(a.right <= b.left || b.right <= a.left ||
                           a.bottom <= b.top || b.bottom <= a.top);
const links = Array.from(document.querySelectorAll('header a'));
const label = document.querySelector('.switch-label');
const taken = links.filter((a) => {
  const box = rect(a);
  return !a.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
});
const code = document.querySelector('#source td.code pre');
const number = document.querySelector('#source td.linenos a');
const rel = (name) => { const a = document.querySelector(`nav.pages a[rel=${name}]`);
                        return a ? a.getAttribute('href') : null; };
return {
  wide: document.documentElement.scrollWidth > window.innerWidth,
  clicks_taken: taken.map((a) => a.textContent),
  covered: label ? links.filter((a) => overlap(rect(a), rect(label))).map((a) => a.textContent) : [],
  code_px: code ? parseFloat(getComputedStyle(code).fontSize) : null,
  numbers: number ? [getComputedStyle(number).color,
                     getComputedStyle(number.closest('td')).backgroundColor] : null,
  previous: rel('prev'), next: rel('next'),
  topic: links.length > 1 ? links[1].getAttribute('href') : null,
  legend: document.body.textContent.includes('typed at the terminal'),
  open_runs: Array.from(document.querySelectorAll('section.run'))
      .filter((run) => !run.querySelector('details')).map((run) => run.id),
};
"""

# A linked line: its mark and its distance from the top of the window.
LINKED_LINE = """
const line = document.getElementById(arguments[0]);
return {mark: getComputedStyle(line, '::before').backgroundColor,
        top: line.getBoundingClientRect().top};
"""


def contrast(foreground, background):
    """The contrast ratio of two CSS colours given as rgb(...)."""
    def luminance(colour):
        r, g, b = (int(v) / 255 for v in colour[colour.index("(") + 1:].rstrip(")").split(",")[:3])
        linear = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in (r, g, b)]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    light, dark = sorted((luminance(foreground), luminance(background)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def layout_wrong(layout, table, place, phone):
    """What a page's layout gets wrong; place is (previous, next) in the index."""
    wrong = []
    if layout["wide"]:
        wrong.append("wider than the screen")
    if layout["clicks_taken"]:
        wrong.append(f"links that do not take their clicks: {layout['clicks_taken']}")
    if layout["covered"]:
        wrong.append(f"the switch covers {layout['covered']}")
    if phone:
        return [f"at 390 px: {w}" for w in wrong]
    if layout["code_px"] is None or layout["code_px"] < 13:
        wrong.append(f"code set at {layout['code_px']} px")
    if layout["numbers"] is None or contrast(*layout["numbers"]) < 4.5:
        wrong.append(f"line numbers of low contrast: {layout['numbers']}")
    expected = [f"{name}.html" if name else None for name in place]
    if [layout["previous"], layout["next"]] != expected:
        wrong.append(f"previous and next are {layout['previous']}, {layout['next']}; "
                     f"expected {expected}")
    if layout["topic"] != "index.html#" + os.path.basename(os.path.dirname(table["source"])):
        wrong.append(f"the breadcrumb's topic links to {layout['topic']}")
    if layout["legend"] != reads_input(table):
        wrong.append("the legend of typed input is " + ("there" if layout["legend"] else "missing"))
    if layout["open_runs"] != ["case-" + table["cases"][0]["name"]]:
        wrong.append(f"the runs that stand open are {layout['open_runs']}")
    return wrong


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
    browser.open("file://" + os.path.abspath(folder) + "/array_sort.html")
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


def place_of(tables, i):
    """A program's neighbours in the order of the index."""
    return (tables[i - 1]["program"] if i > 0 else None,
            tables[i + 1]["program"] if i + 1 < len(tables) else None)


def linked_line_wrong(browser, folder):
    browser.open("file://" + os.path.abspath(folder) + "/array_sort.html#L-14")
    line = browser.execute(LINKED_LINE, "L-14")
    if line["mark"] in ("rgba(0, 0, 0, 0)", "transparent") or line["top"] < 16:
        return [f"array_sort.html#L-14: the line is marked {line['mark']}, "
                f"{line['top']} px from the top"]
    return []


def phone_layout_wrong(folder, tables):
    """Every page at the width of a phone."""
    failures = []
    browser = Browser(width=390)
    try:
        for i, table in enumerate(tables):
            browser.open("file://" + os.path.abspath(folder) + f"/{table['program']}.html")
            failures += [f"{table['program']}.html: {w}" for w in
                         layout_wrong(browser.execute(LAYOUT), table, place_of(tables, i), True)]
    finally:
        browser.close()
    return failures


def read(browser, url):
    browser.open(url)
    return browser.execute(READ_PAGE)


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


def write_gallery(writer, folder, pygmentize, traced=None):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder] + (["--pygmentize", pygmentize] if pygmentize else []) +
                   (["--traced", traced] if traced else []), check=True, stdout=subprocess.DEVNULL)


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


def main():
    arguments = sys.argv[1:]
    traced = None
    if "--traced" in arguments:
        traced = arguments.pop(arguments.index("--traced") + 1)
        arguments.remove("--traced")
    writer, tables_json, folder = arguments[:3]
    pygmentize = arguments[3] if len(arguments) > 3 else ""
    tables = json.loads(subprocess.run([tables_json], check=True, capture_output=True,
                                       text=True).stdout)

    write_gallery(writer, folder, pygmentize, traced)
    if traced:
        return report(steps_wrong(folder, tables, traced), f"stepper: {len(tables)} traces")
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
        index = read(browser, "file://" + os.path.abspath(folder) + "/index.html")
        for table in tables:
            if table["program"] + ".html" not in index["links"]:
                failures.append(f"index.html: no link to {table['program']}")
        for i, table in enumerate(tables):
            program = table["program"]
            page = read(browser, "file://" + os.path.abspath(folder) + f"/{program}.html")
            if page["title"] != program:
                failures.append(f"{program}.html: did not load (title {page['title']!r})")
                continue
            if pygmentize:
                # The layout, on the pages as the gallery gives them (with Pygments).
                failures += [f"{program}.html: {w}" for w in layout_wrong(
                    browser.execute(LAYOUT), table, place_of(tables, i), False)]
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
        if pygmentize:
            failures += linked_line_wrong(browser, folder)
    finally:
        browser.close()
    if pygmentize:
        failures += phone_layout_wrong(folder, tables)

    cases = sum(1 for t in tables for c in t["cases"] if not c["slow"])
    return report(failures, f"gallery ({'Pygments' if pygmentize else 'plain sources'}): "
                            f"{len(tables) + 1} pages, {cases} runs checked in Chromium")


def recorded_again(traced, table):
    """The trace of a program's sample run, recorded once more."""
    trace_py = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "trace.py")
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


def steps_wrong(folder, tables, traced):
    failures = traces_wrong(folder, tables)
    # Two recordings of the same program and input are the same (no
    # addresses, no times): two programs with loops, lambdas and arrays.
    for table in tables:
        if table["program"] in ("array_sort", "short_circuit") and \
                recorded_again(traced, table) != trace_of(folder, table["program"]):
            failures.append(f"{table['program']}: a second recording differs from the first")
    browser = Browser()
    try:
        failures += stepper_wrong(browser, folder, tables)
    finally:
        browser.close()
    return failures


def report(failures, what):
    for failure in failures:
        print("FAIL", failure)
    print(f"{what}; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
