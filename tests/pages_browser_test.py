#!/usr/bin/env python3
"""The gallery's static pages, opened in a real browser.

Writes the gallery with gallery_writer (with Pygments when its path is
given, plain sources otherwise); with plain sources twice, and requires the
two to be the same bytes. Then opens index.html and every program's page
from disk in headless Chromium and compares what the browser renders with
the case tables (tables_json), transcripts included:
  - the index links every program;
  - a program's page holds its whole source in the code cell;
  - every quick case of its table has a run whose program text (the
    prompt and the output, without the typed input) is exactly the
    expected output, and whose exit status is the expected one;
  - a run shows standard error exactly when its case fails a read, sets
    out the prompt, the typed input and where the input ends as the
    harness's transcript of the case does, and wraps every blank of the
    input and the output for the switch, which makes them visible.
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

usage: pages_browser_test.py WRITER TABLES_JSON OUTPUT_DIR [PYGMENTIZE]
"""
import concurrent.futures
import filecmp
import os
import shutil
import sys

from browser import as_shown, browser_session, load_tables, page, reads_input, report, write_gallery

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
    # A source is TOPIC/NAME/NAME.cpp: its topic is the folder above its own.
    topic = os.path.basename(os.path.dirname(os.path.dirname(table["source"])))
    if layout["topic"] != "index.html#" + topic:
        wrong.append(f"the breadcrumb's topic links to {layout['topic']}")
    if layout["legend"] != reads_input(table):
        wrong.append("the legend of typed input is " + ("there" if layout["legend"] else "missing"))
    if layout["open_runs"] != ["case-" + table["cases"][0]["name"]]:
        wrong.append(f"the runs that stand open are {layout['open_runs']}")
    return wrong


def place_of(tables, i):
    """A program's neighbours in the order of the index."""
    return (tables[i - 1]["program"] if i > 0 else None,
            tables[i + 1]["program"] if i + 1 < len(tables) else None)


def linked_line_wrong(browser, folder):
    browser.open(page(folder, "array_sort.html#L-14"))
    line = browser.execute(LINKED_LINE, "L-14")
    if line["mark"] in ("rgba(0, 0, 0, 0)", "transparent") or line["top"] < 16:
        return [f"array_sort.html#L-14: the line is marked {line['mark']}, "
                f"{line['top']} px from the top"]
    return []


def phone_layout_wrong(folder, tables):
    """Every page at the width of a phone."""
    failures = []
    with browser_session(width=390) as browser:
        for i, table in enumerate(tables):
            browser.open(page(folder, f"{table['program']}.html"))
            failures += [f"{table['program']}.html: {w}" for w in
                         layout_wrong(browser.execute(LAYOUT), table, place_of(tables, i), True)]
    return failures


def read(browser, url):
    browser.open(url)
    return browser.execute(READ_PAGE)


def run_wrong(case, run):
    """What a run's page shows wrongly against the case: the program's
    text, the exit status, standard error, and the transcript (the prompt
    before the typed input, the input, where it ended, the blanks)."""
    wrong = []
    if run["out"] != case["output"]:
        wrong.append(f"the page shows {run['out']!r}, the table expects {case['output']!r}")
    if run["end"] != f"exit status {case['status']}":
        wrong.append(repr(run["end"]))
    if run["stderr"] != (case["status"] != 0):
        wrong.append("standard error is " + ("shown" if run["stderr"] else "not shown"))
    shown = case["transcript"]
    if run["eof"] != shown["end_of_input"]:
        wrong.append(f"the end of input is marked {run['eof']!r}, expected "
                     f"{shown['end_of_input']!r}")
    if shown["typed"] and (run["typed"] != as_shown(shown["typed"]) or
                           run["before_typed"] != shown["before"]):
        wrong.append(f"typed {run['typed']!r} after {run['before_typed']!r}, expected "
                     f"{shown['typed']!r} after {shown['before']!r}")
    blanks = (case["input"] + case["output"]).count(" ")
    if run["blanks"] != blanks:
        wrong.append(f"{run['blanks']} blanks can be made visible, expected {blanks}")
    return wrong


def written_twice_wrong(writer, folder, options):
    """Two writes of the gallery must be the same bytes."""
    write_gallery(writer, folder + ".again", *options)
    names = sorted(os.listdir(folder))
    same = filecmp.cmpfiles(folder, folder + ".again", names, shallow=False)[0]
    shutil.rmtree(folder + ".again")
    return [f"{name}: differs between two writes" for name in names if name not in same]


def page_wrong(browser, folder, tables, i, pygmentize):
    """What a program's page gets wrong."""
    table = tables[i]
    program = table["program"]
    seen = read(browser, page(folder, f"{program}.html"))
    if seen["title"] != program:
        return [f"{program}.html: did not load (title {seen['title']!r})"]
    failures = []
    if pygmentize:
        # The layout, on the pages as the gallery gives them (with Pygments).
        failures += [f"{program}.html: {w}" for w in layout_wrong(
            browser.execute(LAYOUT), table, place_of(tables, i), False)]
    with open(table["source"], encoding="utf-8") as f:
        source = f.read()
    if seen["code"] is None or seen["code"].rstrip("\n") != source.rstrip("\n"):
        failures.append(f"{program}.html: the source is not shown whole")
    for case in table["cases"]:
        if case["slow"]:
            continue
        run = seen["runs"].get("case-" + case["name"])
        if run is None:
            failures.append(f"{program}.html: no run of case {case['name']}")
            continue
        failures += [f"{program}.html, case {case['name']}: {f}" for f in run_wrong(case, run)]
    mark = seen["blank_mark"]
    if mark["shown"] is not None and (mark["shown"] != '"\u00b7"' or
                                      mark["hidden"] == mark["shown"]):
        failures.append(f"{program}.html: the switch does not show the blanks ({mark})")
    return failures


def desktop_wrong(folder, tables, pygmentize):
    """The index and every page at desktop width."""
    failures = []
    with browser_session() as browser:
        index = read(browser, page(folder, "index.html"))
        failures += [f"index.html: no link to {t['program']}" for t in tables
                     if t["program"] + ".html" not in index["links"]]
        for i in range(len(tables)):
            failures += page_wrong(browser, folder, tables, i, pygmentize)
        if pygmentize:
            failures += linked_line_wrong(browser, folder)
    return failures


def main():
    writer, tables_json, folder = sys.argv[1:4]
    pygmentize = sys.argv[4] if len(sys.argv) > 4 else ""
    tables = load_tables(tables_json)
    options = ["--pygmentize", pygmentize] if pygmentize else []
    write_gallery(writer, folder, *options)
    # What is read of the gallery is read side by side: its pages at a
    # desktop's width and at a phone's, and (with plain sources) a second
    # write, which must be the same bytes.
    with concurrent.futures.ThreadPoolExecutor() as pool:
        parts = [pool.submit(desktop_wrong, folder, tables, pygmentize)]
        if pygmentize:
            parts.append(pool.submit(phone_layout_wrong, folder, tables))
        else:
            # The writer's own work is the same with Pygments or without: one
            # of the two tests is enough to see that two writes agree.
            parts.append(pool.submit(written_twice_wrong, writer, folder, options))
        failures = [failure for part in parts for failure in part.result()]

    cases = sum(1 for t in tables for c in t["cases"] if not c["slow"])
    return report(failures, f"gallery ({'Pygments' if pygmentize else 'plain sources'}): "
                            f"{len(tables) + 1} pages, {cases} runs checked in Chromium")


if __name__ == "__main__":
    sys.exit(main())
