#!/usr/bin/env python3
"""The gallery's languages, in a real browser, served on 127.0.0.1 (the
wasm test preset; skipped under the others, or without the compiler):

  - a browser whose language is Croatian is taken from NAME.html to
    NAME.hr.html; one in English stays; the reader's choice of a language
    (the links of nav.languages) is kept and outweighs the browser's;
  - the Croatian workspace, once its Run, Check and Step panes have spoken
    (a run waiting for input and stopped, a Check of a failing version, a
    step forward), holds no text of the English catalogue (po/en.po) that
    Croatian translates otherwise: none of its text nodes, nor its
    aria-labels, is such a message (a message with a number matched with
    any text in the number's place), leaving out the programs' own source
    and output, the lesson and the case tables' texts;
  - nor does the Croatian index;
  - the Check report of a failing version is in Croatian: its summary is
    the Croatian catalogue's forms of the counts, the failure's kind is
    Croatian, the account of it is check's in Croatian; results.json's
    statuses (data-status, suite.check) stay English;
  - the English workspace is unchanged: its tabs, its summary and kind
    are the English texts.

usage: languages_browser_test.py WRITER COMPILER_DIR BINARYEN_DIR TABLES_JSON OUTPUT_DIR
                                 SCRIPTS CATALOGUES_DIR [TRACED_DIR]
"""
import os
import re
import sys
import time

from browser import (SKIP, browser_session, load_tables, report, served, page_compiler_or_skip,
                     write_gallery)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                                "gallery"))
from catalogue_module import messages  # noqa: E402  (the build's reader of po/)

PROGRAM = "prime_by_trial"
# The README's broken version: the last trial divisor is left out.
BREAK = ("i <= r", "i < r")

# Every text of the page that a person reads: its text nodes and the
# labels of its controls, leaving out what the program, the course or a
# proper name says.
PAGE_TEXTS = """
const leftOut = 'pre:not(.account), code, kbd, textarea, .cm-editor, .terminal, .lesson, ' +
  '.about, h1, .checks, .variables, .output, nav.languages, header a[href*="#"], ' +
  'section.run h3, h2 small, select, table.programs, main > h2';
const texts = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  if (node.parentElement.closest(leftOut)) continue;
  const text = node.textContent.trim();
  if (text) texts.push(text);
}
for (const e of document.querySelectorAll('[aria-label], [title], [placeholder]')) {
  if (e.closest(leftOut) && !e.matches('.cm-content')) continue;
  for (const name of ['aria-label', 'title', 'placeholder']) {
    if (e.getAttribute(name)) texts.push(e.getAttribute(name));
  }
}
// check's account of a failure: its lines but those of the case table
// ("checks", "input") and the runs' own lines.
for (const account of document.querySelectorAll('pre.account')) {
  for (const line of account.textContent.split('\\n')) {
    if (/\\|/.test(line) || /^\\s*\\^\\s*$/.test(line)) continue;
    texts.push(line.trim());
  }
}
return texts;
"""

# Each pane made to speak: a run that waits for input, stopped; a Check of
# the version given; a step forward. Gives the report's summary, the kinds
# of its failures and the statuses of its rows.
SPEAK = """
const [source, done] = arguments;
const panel = (id) => document.getElementById(id);
const until = (ready, then) => {
  const wait = () => (ready() ? then() : setTimeout(wait, 50));
  wait();
};
// The stepper, when the gallery has traces (GDB).
const stepTab = document.getElementById('step-it-tab');
if (stepTab) stepTab.click();
until(() => !stepTab || panel('step-it').querySelector('.where').textContent !== '', () => {
  if (stepTab) panel('step-it').querySelector('button.forward').click();
  document.getElementById('run-it-tab').click();
  panel('run-it').querySelector('button.run').click();
  until(() => !panel('run-it').querySelector('button.stop').disabled &&
              panel('run-it').querySelector('.state').textContent !== '', () => {
    const waiting = panel('run-it').querySelector('.state').textContent;
    panel('run-it').querySelector('button.stop').click();
    until(() => panel('run-it').querySelector('button.stop').disabled, () => {
      const stopped = panel('run-it').querySelector('.state').textContent;
      suite.source = source;
      document.getElementById('check-it-tab').click();
      panel('check-it').querySelector('button.check').click();
      const check = panel('check-it');
      until(() => check.querySelector('.report').textContent &&
                  !check.querySelector('button.check').disabled &&
                  Array.from(check.querySelectorAll('.report-view .runs'))
                    .every((r) => r.children.length === 2), () => {
        suite.check(source).then((results) => done({
          waiting, stopped,
          summary: check.querySelector('.report-view .summary').textContent,
          kinds: Array.from(check.querySelectorAll('[data-case] .kind'), (e) => e.textContent),
          rows: Array.from(check.querySelectorAll('[data-case]'), (e) => e.dataset.status),
          words: Array.from(check.querySelectorAll('[data-case] .status'), (e) => e.textContent),
          tabs: Array.from(document.querySelectorAll('.tabs button'), (b) => b.textContent),
          statuses: results.tests.map((t) => t.status),
          lang: document.documentElement.lang,
        }));
      });
    });
  });
});
"""


def catalogue(path):
    """{msgid: (msgid, msgid_plural, [forms])} of a catalogue."""
    return {msgid: (msgid, plural, forms) for msgid, plural, forms, _ in messages(path) if msgid}


def croatian_form(n):
    """The form of a Croatian noun after n: 1 slučaj, 2 slučaja, 5 slučajeva,
    11 slučajeva, 21 slučaj (the language's rule, written here again)."""
    if n % 10 == 1 and n % 100 != 11:
        return 0
    if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14:
        return 1
    return 2


def counted(texts, msgid, n):
    _, _, forms = texts[msgid]
    return forms[croatian_form(n)].replace("{}", str(n), 1)


def english_left(texts_on_page, english, croatian, data):
    """The English catalogue's messages (those Croatian translates otherwise)
    that the page's texts hold."""
    wrong = []
    patterns = []
    for msgid, (_, plural, forms) in english.items():
        if msgid not in croatian or croatian[msgid][2] == forms:
            continue
        for text in [msgid] + ([plural] if plural else []):
            body = ".+?".join(re.escape(p) for p in text.strip().split("{}"))
            if not re.search(r"[A-Za-z]{2}", text.replace("{}", "")):
                continue
            patterns.append((text, re.compile(r"(?<![\w])" + body + r"(?![\w])")
                             if len(text.split()) >= 2 else re.compile(r"^" + body + r":?$")))
    for shown in texts_on_page:
        for piece in data:
            shown = shown.replace(piece, " ")
        shown = shown.strip()
        for text, pattern in patterns:
            if pattern.search(shown):
                wrong.append(f"the English {text!r} in {shown!r}")
                break
    return wrong


def main():
    writer, compiler, binaryen, tables_json, folder, scripts, catalogues = sys.argv[1:8]
    traced = sys.argv[8:9]
    if not page_compiler_or_skip(compiler):
        return SKIP
    tables = load_tables(tables_json)
    table = next(t for t in tables if t["program"] == PROGRAM)
    write_gallery(writer, folder, "--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"],
                  "--compiler", compiler, "--binaryen", binaryen,
                  *(["--traced", traced[0]] if traced else []))
    english = catalogue(os.path.join(catalogues, "en.po"))
    croatian = catalogue(os.path.join(catalogues, "hr.po"))
    with open(table["source"], encoding="utf-8") as f:
        source = f.read()
    broken = source.replace(*BREAK)
    # What the course says, not the tools: the cases' texts and names.
    data = sorted({c["checks"] for t in tables for c in t["cases"]} |
                  {c["name"] for t in tables for c in t["cases"]}, key=len, reverse=True)

    failures = []
    with served(folder) as origin:
        for language, suffix in [("hr", ".hr.html"), ("en-US", ".html")]:
            with browser_session(language=language) as browser:
                browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
                browser.open(f"{origin}/{PROGRAM}.html")
                deadline = time.time() + 10
                while (not browser.execute("return location.pathname").endswith(suffix)
                       and time.time() < deadline):
                    time.sleep(0.1)
                where = browser.execute("return location.pathname")
                if not where.endswith("/" + PROGRAM + suffix):
                    failures.append(f"a browser in {language} opening {PROGRAM}.html is at {where}")
                    continue
                said = browser.execute_async(SPEAK, broken)
                statuses = said["statuses"]
                passed, failed = statuses.count("pass"), statuses.count("fail")
                if said["rows"] != statuses or not failed or set(statuses) - {"pass", "fail"}:
                    failures.append(f"{language}: rows {said['rows']}, results.json {statuses}")
                if language == "hr":
                    summary = (counted(croatian, "{} passed", passed) + ", " +
                               counted(croatian, "{} failed", failed))
                    kind = croatian["different text"][2][0]
                    tabs = [croatian[t][2][0] for t in ["Run", "Check", "Step"][:2 + len(traced)]]
                    words = {"pass": croatian["pass"][2][0], "fail": croatian["fail"][2][0]}
                    texts = browser.execute(PAGE_TEXTS)
                    if os.environ.get("SHOW_TEXTS"):
                        print("\n".join(texts))
                    failures += [f"hr: {w}" for w in english_left(texts, english, croatian, data)]
                    # The index: its headings and texts (the course's topics and
                    # lessons left out).
                    browser.open(f"{origin}/index.html")
                    time.sleep(0.5)
                    index = browser.execute("return [location.pathname, document.title]")
                    if not index[0].endswith("/index.hr.html"):
                        failures.append(f"hr: the index is at {index[0]}")
                    failures += [f"hr: index: {w}" for w in english_left(
                        browser.execute(PAGE_TEXTS) + [index[1]], english, croatian, data)]
                    browser.open(f"{origin}/{PROGRAM}.hr.html")
                    # A choice of English is kept, and outweighs the browser's.
                    browser.execute("document.querySelector('nav.languages a[hreflang=en]').click()")
                    time.sleep(0.5)
                    browser.open(f"{origin}/{PROGRAM}.hr.html")
                    time.sleep(1)
                    chosen = browser.execute("return location.pathname")
                    if not chosen.endswith(f"/{PROGRAM}.html"):
                        failures.append(f"hr: English chosen, the Croatian page stays at {chosen}")
                else:
                    summary = f"{passed} passed, {failed} failed"
                    kind = "different text"
                    tabs = ["Run", "Check", "Step"][:2 + len(traced)]
                    words = {"pass": "pass", "fail": "fail"}
                if said["summary"] != summary:
                    failures.append(f"{language}: the summary {said['summary']!r}, "
                                    f"expected {summary!r}")
                if said["kinds"] != [kind] * failed:
                    failures.append(f"{language}: the kinds {said['kinds']}, expected {kind!r}")
                if said["words"] != [words[s] for s in statuses]:
                    failures.append(f"{language}: the statuses read {said['words']}")
                if said["tabs"] != tabs:
                    failures.append(f"{language}: the tabs {said['tabs']}, expected {tabs}")
                print(f"{language}: {said['summary']}; {said['waiting']}; {said['stopped']}")
    return report(failures, f"the gallery in Croatian and English ({PROGRAM}) in Chromium")


if __name__ == "__main__":
    sys.exit(main())
