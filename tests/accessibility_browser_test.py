#!/usr/bin/env python3
"""The gallery for every reader: axe-core (npm, node_modules/axe-core,
injected into each page through WebDriver) on the served gallery, on the
index and every program's page, at a desktop's size (1280x900) and a
phone's (390x844), finds no serious or critical violation of WCAG 2.1 A
or AA; on a program's page also with a failing Check's report shown and
with the stepper's pane chosen, and on the index and a program's page in
a dark colour scheme. On a phone, besides:
  - every control (button, field, list, tab, the summary of a part that
    opens) is at least 44 px high, as a finger needs;
  - in the Check panel's report of a version that fails, each expected
    and actual line whose difference is marked shows its caret (every part
    of the report opened): its box scrolls so that the caret is inside it.

usage: accessibility_browser_test.py WRITER COMPILER_DIR BINARYEN_DIR FIXTURES_DIR TABLES_JSON
                                     OUTPUT_DIR SCRIPTS AXE TRACED_DIR
"""
import os
import sys
import tempfile

from browser import (SKIP, browser_session, load_tables, native_environment, report, served,
                     page_compiler_or_skip, write_gallery)

# axe-core, already injected, on the page as it is: the rules of WCAG 2.1 A
# and AA; each violation of impact serious or critical, with the places.
AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
                   resultTypes: ['violations']}).then((results) => done(
  results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map(
    (v) => v.id + ' (' + v.impact + '): ' +
           v.nodes.slice(0, 3).map((n) => n.target.join(' ') + ' ' +
                                   (n.any[0] ? n.any[0].message : '')).join('; '))),
  (e) => done(['axe did not run: ' + e]));
"""

# The controls a finger presses, shown, lower than 44 px.
LOW_CONTROLS = """
const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
// A check box or a radio button is pressed through its label (one kept out
// of sight, 1 px, has only its label).
const pressed = (e) => (e.type === 'checkbox' || e.type === 'radio') && e.labels && e.labels[0]
  ? e.labels[0] : e;
return Array.from(new Set(Array.from(document.querySelectorAll(
    'button, input:not([type=hidden]), select, textarea, summary, [role=tab], label.switch-label, ' +
    'nav.languages a'))
  .filter(shown).map(pressed)))
  .filter((e) => e.getBoundingClientRect().height < 44)
  .map((e) => (e.id ? '#' + e.id : e.tagName.toLowerCase() + '.' + e.className) + ' ' +
              Math.round(e.getBoundingClientRect().height) + ' px');
"""

# Checks the editor's text and waits for the report, its failing cases open.
PRESS_CHECK = """
const [source, done] = arguments;
suite.source = source;
const panel = document.getElementById('check-it');
document.getElementById('check-it-tab').click();
panel.querySelector('button.check').click();
const wait = () => {
  const runs = Array.from(panel.querySelectorAll('.report-view .runs'));
  if (panel.querySelector('.report').textContent && !panel.querySelector('button.check').disabled &&
      runs.length && runs.every((r) => r.children.length === 2)) {
    done(runs.length);
  } else {
    setTimeout(wait, 50);
  }
};
setTimeout(wait, 50);
"""

# Each caret of the open report's differences, and whether it can be seen:
# inside its line's box (the line wraps, or its box scrolled to it).
CARETS = """
const done = arguments[arguments.length - 1];
const report = document.querySelector('#check-it .report-view');
report.querySelectorAll('details').forEach((d) => { d.open = true; });
requestAnimationFrame(() => requestAnimationFrame(() => {
  const carets = Array.from(report.querySelectorAll('.caret'));
  done({count: carets.length, hidden: carets.filter((c) => {
    const mark = document.createRange();
    const at = c.textContent.indexOf('^');
    mark.setStart(c.firstChild, at);
    mark.setEnd(c.firstChild, at + 1);
    const box = mark.getBoundingClientRect();
    if (box.width === 0) return true;
    for (let e = c.parentElement; e && e !== document.body; e = e.parentElement) {
      if (getComputedStyle(e).overflowX !== 'visible') {
        const around = e.getBoundingClientRect();
        if (box.left < around.left - 1 || box.right > around.right + 1) return true;
      }
    }
    return box.right > innerWidth || box.left < 0;
  }).map((c) => c.parentElement.textContent.slice(0, 120))});
}));
"""


def axe_wrong(browser, axe, what):
    browser.execute(axe)
    return [f"{what}: {v}" for v in browser.execute_async(AXE)]


def main():
    writer, compiler, binaryen, fixtures_dir, tables_json, folder, scripts, axe_file, traced = \
        sys.argv[1:10]
    if not page_compiler_or_skip(compiler):
        return SKIP
    if not os.path.exists(axe_file):
        print(f"skipped: no {axe_file} (npm ci installs it)")
        return SKIP
    with open(axe_file, encoding="utf-8") as f:
        axe = f.read()
    tables = load_tables(tables_json)
    # The stepper's pane: distinct_prime_factors' sample traced by GDB, from
    # a folder of its own.
    with tempfile.TemporaryDirectory(prefix="traced-") as chosen:
        os.symlink(os.path.join(traced, "distinct_prime_factors"),
                   os.path.join(chosen, "distinct_prime_factors"))
        write_gallery(writer, folder, "--scripts", scripts, "--programs",
                      os.environ["SUITE_BIN_DIR"], "--compiler", compiler, "--binaryen", binaryen,
                      "--traced", chosen)
    native = native_environment()
    os.environ.clear()
    os.environ.update(native)
    with open(os.path.join(fixtures_dir, "off_by_one_distinct_prime_factors.cpp"),
              encoding="utf-8") as f:
        failing = f.read()
    failures = []
    with served(folder) as origin:
        for width in (None, 390):
            with browser_session(width) as browser:
                browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
                if width is None:
                    browser.call("POST", f"/session/{browser.session}/window/rect",
                                 {"width": 1280, "height": 900})
                size = "a phone" if width else "a desktop"
                for name in ["index"] + [t["program"] for t in tables]:
                    browser.open(f"{origin}/{name}.html")
                    failures += axe_wrong(browser, axe, f"{name}.html on {size}")
                    if width:
                        failures += [f"{name}.html on a phone: a control {c} high"
                                     for c in browser.execute(LOW_CONTROLS)]
                # A failing Check's report, and the stepper's pane.
                browser.open(f"{origin}/distinct_prime_factors.html")
                browser.execute_async(PRESS_CHECK, failing)
                what = f"distinct_prime_factors.html on {size}, a failing Check's report"
                failures += axe_wrong(browser, axe, what)
                carets = browser.execute_async(CARETS)
                if not carets["count"] or carets["hidden"]:
                    failures.append(f"{what}: {carets['count']} carets, out of sight: "
                                    f"{carets['hidden']}")
                if width:
                    failures += [f"{what}: a control {c} high"
                                 for c in browser.execute(LOW_CONTROLS)]
                browser.execute("document.getElementById('step-it-tab').click()")
                failures += axe_wrong(browser, axe,
                                      f"distinct_prime_factors.html on {size}, the stepper")
        # The Croatian pages on a phone (a browser in Croatian): the index,
        # a program's page and its failing Check's report.
        with browser_session(390, language="hr") as browser:
            browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
            for name in ("index.hr", "distinct_prime_factors.hr"):
                browser.open(f"{origin}/{name}.html")
                failures += axe_wrong(browser, axe, f"{name}.html on a phone")
                failures += [f"{name}.html on a phone: a control {c} high"
                             for c in browser.execute(LOW_CONTROLS)]
            browser.execute_async(PRESS_CHECK, failing)
            what = "distinct_prime_factors.hr.html on a phone, a failing Check's report"
            failures += axe_wrong(browser, axe, what)
            failures += [f"{what}: a control {c} high" for c in browser.execute(LOW_CONTROLS)]
        # A reader who asked for a dark scheme: the index and a program's
        # page, its panes and tabs.
        with browser_session() as browser:
            browser.devtools("Emulation.setEmulatedMedia",
                             {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
            for name in ("index", "distinct_prime_factors"):
                browser.open(f"{origin}/{name}.html")
                failures += axe_wrong(browser, axe, f"{name}.html in a dark scheme")
    return report(failures, f"accessibility: {len(tables) + 1} pages at 2 sizes, axe-core "
                            "(WCAG 2.1 A and AA), the phone's controls and report")


if __name__ == "__main__":
    sys.exit(main())
