#!/usr/bin/env python3
"""The gallery's Check panel, in a real browser, served on 127.0.0.1: the
compiler in the page (npm ci installs it), the programs and check's judge
built for WebAssembly (the wasm test preset gives SUITE_TARGET=wasm and
their folder in SUITE_BIN_DIR; under any other preset, or without the
compiler, the test is skipped).

  - window.suite.check on the suite's own source of every program: every
    quick case passes;
  - on fixtures of check's own tests (an off-by-one, a missing newline,
    trailing blanks, crashes, loops that do not end, a compile error): the
    same pass, fail or error per case as check gives natively
    (--no-sanitize --json), and the same kinds;
  - the hints of a likely mistake: a fixture of each mistake gets its hint
    first, at its line, in results.json (its message the first); correct
    versions in other styles and the suite's own sources get none;
  - the Check button shows check's own report on the page (its text), a
    row per case whose data-status is the case's status in results.json,
    and a compile error shows the compiler's message with its line and
    column, and marks that line in the editor; each message with a column
    inside its line underlines that column's character; the summary line
    counts the statuses (or the compiler's errors); a failure's two runs
    end with the table's exit status and the version's;
  - the student's own version at the prompt (Run on the editor's text,
    suite.start({source})): a correct version gives its prompt before any
    input, then the table's bytes and status, waiting again where the
    program reads again; an edited version runs from the Run button, typed
    into at its prompt; a version that divides by zero ends with the trap's
    message on standard error and status 1; a version that loops after its
    read runs until stop() ends it; opened from disk, an edited version is
    not run and the panel says it needs serving.
  - opened from disk, the panes' tabs (Run, Check) move with the arrow
    keys, going round at either end, and show the pane of the tab chosen.

usage: check_panel_browser_test.py WRITER CHECK COMPILER_DIR BINARYEN_DIR FIXTURES_DIR
                                   TABLES_JSON OUTPUT_DIR SCRIPTS
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from browser import (SKIP, browser_session, load_tables, native_environment, page, report,
                     run_steps, served, page_compiler_or_skip, write_gallery)

# Fixtures of check's tests, each with the program it is a version of. The
# page compiles C++ only: the C fixtures that loop forever without a side
# effect would be undefined behaviour as C++ (Clang makes them a trap).
FIXTURES = [
    ("distinct_prime_factors", "off_by_one_distinct_prime_factors.cpp"),
    ("greeting", "missing_newline_greeting.cpp"),
    ("greeting", "trailing_blanks_greeting.c"),
    ("greeting", "windows_line_ends_greeting.cpp"),
    ("greeting", "returns_1_greeting.cpp"),
    ("prime_by_trial", "crash_prime_by_trial.cpp"),
    ("common_measure", "divides_by_zero_common_measure.cpp"),
    ("array_sort", "crashes_after_output_array_sort.cpp"),
    ("array_sort", "hangs_after_output_array_sort.cpp"),
    ("prime_by_trial", "waits_for_input_prime_by_trial.cpp"),
    ("prime_by_trial", "missing_blank_prime_by_trial.cpp"),
    ("greeting", "compile_error_greeting.cpp"),
    ("all_fives", "never_divides_all_fives.cpp"),
]

# Fixtures of one beginner's mistake each, with the hint the page must give
# first: its line (the page's compiler is Clang, which names a misleading
# indentation at the statement that always runs) and the beginning of its
# words. clang-tidy's hints are check's alone.
HINTED = [
    ("function_argument", "integer_division_function_argument.cpp", 8,
     "likely integer division: `1 / 2` "),
    ("digit_product", "assigns_in_condition_digit_product.cpp", 11, "likely `=` where `==`"),
    ("mixed_input", "blank_before_char_mixed_input.cpp", 10, "likely the blank before %c"),
    ("integer_bases", "short_without_h_integer_bases.cpp", 11, "likely %o of a short without h"),
    ("array_minimum", "print_inside_loop_array_minimum.cpp", 13,
     "likely this print is inside the loop"),
    ("array_sort", "loop_one_short_array_sort.cpp", 10, "likely this loop stops one step short"),
    ("all_fives", "unbraced_if_all_fives.cpp", 16, "likely braces missing"),
    ("polynomial_value", "missing_address_polynomial_value.cpp", 8, "likely `&` missing in scanf"),
]

# Correct versions in other styles: no hint.
UNHINTED = [
    ("prime_by_trial", "correct_prime_by_trial.cpp"),
    ("all_fives", "correct_c_style_all_fives.c"),
    ("polynomial_value", "correct_streams_polynomial_value.cpp"),
    ("array_sort", "correct_short_array_sort.cpp"),
]

CHECK = """
const done = arguments[arguments.length - 1];
suite.check(arguments[0]).then(done, (e) => done('the check failed: ' + e));
"""

# Puts the source in the editor, presses Check, and gives the report when it
# is there: its text, its rows (case and status) and the editor's lines
# marked with a compiler's message.
PRESS_CHECK = """
const [source, done] = arguments;
suite.source = source;
const panel = document.getElementById('check-it');
document.getElementById('check-it-tab').click();
panel.querySelector('button.check').click();
const wait = () => {
  const report = panel.querySelector('.report').textContent;
  const runs = Array.from(panel.querySelectorAll('.report-view .runs'));
  if (report && !panel.querySelector('button.check').disabled &&
      runs.every((r) => r.children.length === 2)) {
    const ends = (run) => Array.from(run.querySelectorAll('.end')).map((e) => e.textContent);
    done({report,
          summary: panel.querySelector('.report-view .summary').textContent,
          ends: Object.fromEntries(runs.map((r) => [r.closest('[data-case]').dataset.case,
                                                    Array.from(r.children, ends)])),
          underlined: Array.from(document.querySelectorAll('#source .cm-lintRange')).map(
              (e) => e.textContent),
          hints: Array.from(panel.querySelectorAll('.report-view li.hint')).map(
              (e) => e.textContent),
          rows: Array.from(panel.querySelectorAll('[data-case]')).map(
              (row) => [row.dataset.case, row.dataset.status]),
          closed: Array.from(panel.querySelectorAll('[data-case]')).filter(
              (row) => row.dataset.status !== 'pass' && !row.open &&
                       !row.parentElement.closest('details.alike')).map((row) => row.dataset.case),
          marked: Array.from(document.querySelectorAll('#source [data-message]')).map(
              (line) => [line.dataset.line, line.dataset.message])});
  } else {
    setTimeout(wait, 50);
  }
};
setTimeout(wait, 50);
"""


# A session at the prompt of a source of one's own: what read() gives
# before any input, and after each line; then the end of the input and the
# run.
OWN_AT_THE_PROMPT = """
const [source, lines, done] = arguments;
const session = suite.start({source});
(async () => {
  const reads = [await session.read()];
  for (const line of lines) {
    session.write(line);
    reads.push(await session.read());
  }
  session.end();
  done({reads, ...(await session.done)});
})().catch((e) => done(String(e)));
"""

# A session whose program still runs a second after its input: stop()
# ends it.
OWN_UNTIL_STOP = """
const [source, input, done] = arguments;
const session = suite.start({source});
session.read().then((prompt) => {
  let ended = false;
  session.done.then(() => { ended = true; });
  session.write(input);
  setTimeout(() => {
    const running = !ended;
    session.stop();
    session.done.then((run) => done({prompt, running, run}));
  }, 1000);
}).catch((e) => done(String(e)));
"""

# The editor's text run by the Run button: each line typed at Enter when
# the program waits; the terminal's text and how the run ended.
PRESS_RUN_OWN = """
const [source, lines, done] = arguments;
suite.source = source;
const panel = document.getElementById('run-it');
document.getElementById('run-it-tab').click();
panel.querySelector('button.run').click();
const wait = () => {
  const line = panel.querySelector('.terminal input.line');
  if (line && !line.hidden && lines.length > 0) {
    line.value = lines.shift();
    line.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
  }
  const end = panel.querySelector('.result .end');
  if (end) {
    done({text: panel.querySelector('.terminal').textContent, end: end.textContent,
          typed: Array.from(panel.querySelectorAll('.terminal kbd')).map((e) => e.textContent)});
  } else {
    setTimeout(wait, 50);
  }
};
setTimeout(wait, 50);
"""

# A program that reads, then never ends (its loop has no side effect,
# which -fno-finite-loops keeps).
LOOPS_AFTER_ITS_READ = r"""#include <cstdio>

int main()
{
    std::printf(" Upisi broj n: ");
    int n;
    if (std::scanf("%d", &n) != 1)
        return 1;
    unsigned steps = 0;
    while (n > 0)
        steps++;
    std::printf("%u\n", steps);
    return 0;
}
"""


def kind(test):
    """The kind of a test's outcome, as results.json names it; the summary
    of undefined behaviour says the sanitizers' words natively and the
    trap's in the page."""
    return test.get("kind")


def native_check(check, program, path):
    """check's own results and report: the sanitizers' rerun names the
    undefined behaviour that the page's builds trap on."""
    with tempfile.TemporaryDirectory() as folder:
        results = os.path.join(folder, "results.json")
        run = subprocess.run([check, "--json", results, program, path],
                             capture_output=True, text=True, check=False)
        tests = {}
        if os.path.exists(results):
            with open(results, encoding="utf-8") as f:
                tests = {t["name"]: (t["status"], kind(t)) for t in json.load(f)["tests"]}
        return run.returncode, tests, run.stdout


def page_results(results):
    return {t["name"]: (t["status"], kind(t)) for t in results["tests"]}


def check_own_sources(browser, origin, tables):
    failures = []
    for table in tables:
        browser.open(f"{origin}/{table['program']}.html")
        with open(table["source"], encoding="utf-8") as f:
            results = browser.execute_async(CHECK, f.read())
        if not isinstance(results, dict) or results["status"] != "pass":
            failing = results if not isinstance(results, dict) else \
                [(t["name"], kind(t)) for t in results["tests"] if t["status"] != "pass"] or results
            failures.append(f"{table['program']}: its own source does not pass: {failing}")
        elif results.get("hints"):
            failures.append(f"{table['program']}: its own source gets hints: {results['hints']}")
    return failures


def check_hints(browser, origin, fixtures_dir):
    failures = []
    for program, name, line, words in HINTED:
        browser.open(f"{origin}/{program}.html")
        with open(os.path.join(fixtures_dir, name), encoding="utf-8") as f:
            results = browser.execute_async(CHECK, f.read())
        hints = results.get("hints") if isinstance(results, dict) else results
        if not hints or hints[0]["line"] != line or not hints[0]["text"].startswith(words) or \
                results["message"] != f"line {line}: {hints[0]['text']}":
            failures.append(f"{name}: the page's hints are {hints!r}, not at line {line} with "
                            f"{words!r} first")
    for program, name in UNHINTED:
        browser.open(f"{origin}/{program}.html")
        with open(os.path.join(fixtures_dir, name), encoding="utf-8") as f:
            results = browser.execute_async(CHECK, f.read())
        if not isinstance(results, dict) or results["status"] != "pass" or results["hints"]:
            failures.append(f"{name}: a correct version, in the page: {results!r}")
    return failures


def check_fixtures(browser, origin, check, fixtures_dir):
    failures = []
    for program, name in FIXTURES:
        path = os.path.join(fixtures_dir, name)
        status, expected, _ = native_check(check, program, path)
        browser.open(f"{origin}/{program}.html")
        with open(path, encoding="utf-8") as f:
            results = browser.execute_async(CHECK, f.read())
        if not isinstance(results, dict):
            failures.append(f"{name}: {results}")
        elif status == 2:
            if results["status"] != "error" or results["tests"]:
                failures.append(f"{name}: check does not compile it; the page gives "
                                f"{results['status']}")
        elif page_results(results) != expected:
            got = page_results(results)
            differing = {n: (expected.get(n), got.get(n)) for n in set(expected) | set(got)
                         if expected.get(n) != got.get(n)}
            failures.append(f"{name}: check and the page differ (check, page): {differing}")
    return failures


def check_button(browser, origin, check, fixtures_dir):
    failures = []
    # (program, fixture, what a compile error's report holds, whether the
    # report's text is check's: a crash's names the file's path, which
    # differs)
    for program, name, must_hold, same_text in [
            ("greeting", "missing_newline_greeting.cpp", None, True),
            ("prime_by_trial", "missing_blank_prime_by_trial.cpp", None, True),
            ("distinct_prime_factors", "off_by_one_distinct_prime_factors.cpp", None, True),
            ("prime_by_trial", "crash_prime_by_trial.cpp", None, False),
            ("array_sort", "crashes_after_output_array_sort.cpp", None, False),
            ("greeting", "unused_variable_greeting.cpp", None, False),
            ("greeting", "compile_error_greeting.cpp", "greeting.cpp:6:32: error: ", True),
            ("greeting", "declared_twice_greeting.cpp", "greeting.cpp:8:17: error: ", True),
            ("greeting", "warning_and_error_greeting.cpp", "greeting.cpp:8:5: error: ", True)]:
        path = os.path.join(fixtures_dir, name)
        browser.open(f"{origin}/{program}.html")
        with open(path, encoding="utf-8") as f:
            shown = browser.execute_async(PRESS_CHECK, f.read())
        report = shown["report"]
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        # The compiler's errors and warnings, each underlined in the editor
        # at its column (one at a line's end has nothing to underline).
        head = r"^\S*?" + re.escape(program) + \
            r"\.c(?:pp)?:(\d+):(\d+): (?:fatal )?(error|warning):"
        places = list(dict.fromkeys((int(line), int(column), severity) for line, column, severity
                                    in re.findall(head, report, re.M)))
        underlined = [lines[line - 1][column - 1] for line, column, _ in places
                      if column <= len(lines[line - 1])]
        if sorted(shown["underlined"]) != sorted(underlined):
            failures.append(f"{name}: the editor underlines {shown['underlined']}, the compiler's "
                            f"messages are at {places}: {underlined}")
        if must_hold is not None:
            if must_hold not in report:
                failures.append(f"{name}: the page's report lacks {must_hold!r}: {report!r}")
            # The error's line is marked, and a warning's (a note's is not).
            warned = [[str(line), "warning"] for line, _, severity in places
                      if severity == "warning"]
            if sorted(shown["marked"]) != sorted([[must_hold.split(":")[1], "error"]] + warned) \
                    or shown["rows"]:
                failures.append(f"{name}: the editor marks {shown['marked']}, the report has "
                                f"rows {shown['rows']}")
            errors = sum(severity == "error" for _, _, severity in places)
            warnings = sum(severity == "warning" for _, _, severity in places)
            # A version whose summary must count a warning beside its error
            # draws one from the page's compiler too (Clang leaves out some
            # warnings, an unused variable's, once a function has an error).
            if name.startswith("warning_and_error") and warnings == 0:
                failures.append(f"{name}: the page's compiler gave no warning: {report!r}")
            said = f"does not compile: {errors} error" + "s" * (errors != 1)
            if warnings:
                said += f", {warnings} warning" + "s" * (warnings != 1)
            if shown["summary"] != said:
                failures.append(f"{name}: the summary says {shown['summary']!r}; the "
                                f"compiler's errors: {errors}")
            continue
        _, tests, native = native_check(check, program, path)
        # The first line names the file: the student's path, or the page's;
        # the sandbox that check runs a program in has no like in the page.
        native = "".join(line for line in native.splitlines(keepends=True)
                         if not line.startswith("sandbox: "))
        if same_text and report.split("\n", 1)[1] != native.split("\n", 1)[1]:
            failures.append(f"{name}: the page shows {report!r}, check prints {native!r}")
        # A row per case of results.json, with its status (those alike an
        # earlier failure stand in its group, after it).
        with open(path, encoding="utf-8") as f:
            results = browser.execute_async(CHECK, f.read())
        # The hints stand above the cases, each with its line.
        hints = [f"hint: line {h['line']}: {h['text']}" for h in results["hints"]]
        if shown["hints"] != hints:
            failures.append(f"{name}: the page shows the hints {shown['hints']}, results.json "
                            f"has {hints}")
        expected = [[t["name"], t["status"]] for t in results["tests"]]
        if sorted(shown["rows"]) != sorted(expected) or {n: s for n, s in expected} != \
                {n: s for n, (s, _) in tests.items()}:
            failures.append(f"{name}: the report's rows {shown['rows']}, results.json "
                            f"{expected}, check {tests}")
        # A failure is open at once, but for those grouped under one alike.
        if shown["closed"]:
            failures.append(f"{name}: failing rows shown closed: {shown['closed']}")
        # The summary counts each status; the runs of a failure end as the
        # table expects and as the version ended (a crash has no status).
        count = {status: sum(t["status"] == status for t in results["tests"])
                 for status in ("pass", "fail", "error")}
        summary = f"{count['pass']} passed, {count['fail']} failed" + \
            (f", {count['error']} ended in error" if count["error"] else "")
        if shown["summary"] != summary:
            failures.append(f"{name}: the summary says {shown['summary']!r}, not {summary!r}")
        ends = {t["name"]: [[f"exit status {t['expected_exit_status']}"],
                            [f"exit status {t['exit_status']}"] * (t["exit_status"] is not None) +
                            ["standard error:"] * bool(t["stderr"])]
                for t in results["tests"] if t["status"] != "pass"}
        if shown["ends"] != ends:
            failures.append(f"{name}: the failures' runs end with {shown['ends']}, not {ends}")
    return failures


def check_own_runs(browser, origin, tables, folder, fixtures_dir):
    failures = []
    by_name = {t["program"]: t for t in tables}
    # The suite's own polynomial_value, compiled in the page: it prints
    # nothing before its first read, and reads once more after its answer
    # (a read that holds a console open).
    table = by_name["polynomial_value"]
    sample = table["cases"][0]
    with open(table["source"], encoding="utf-8") as f:
        source = f.read()
    browser.open(f"{origin}/polynomial_value.html")
    run = browser.execute_async(OWN_AT_THE_PROMPT, source, [sample["input"]])
    if not isinstance(run, dict) or run["reads"] != [table["prompt"], sample["output"]] or \
            run["stdout"] != sample["output"] or run["status"] != sample["status"]:
        failures.append(f"polynomial_value's own source at the prompt gave {run!r}: the prompt "
                        f"{table['prompt']!r} first, then {sample['output']!r} with status "
                        f"{sample['status']} expected")

    # An edited prime_by_trial, run by the Run button: its own prompt, the
    # typed line in bold, the answer and the status (the table's sample, the
    # prompt changed as the source was).
    table = by_name["prime_by_trial"]
    sample = table["cases"][0]
    with open(table["source"], encoding="utf-8") as f:
        edited = f.read().replace('" Upisi broj n: "', '" Unesi broj n: "')
    browser.open(f"{origin}/prime_by_trial.html")
    shown = browser.execute_async(PRESS_RUN_OWN, edited, sample["input"].splitlines())
    expected = {"text": "$ prime_by_trial\n" + sample["output"].replace(" Upisi", " Unesi", 1)
                        .replace(": ", ": " + sample["input"], 1),
                "end": f"exit status {sample['status']}", "typed": [sample["input"]]}
    if shown != expected:
        failures.append(f"Run on an edited prime_by_trial shows {shown!r}, not {expected!r}")

    # A version that crashes after its read (a trap of WebAssembly): the
    # trap's message on standard error and status 1, as the suite's
    # programs end on an abort.
    with open(os.path.join(fixtures_dir, "divides_by_zero_common_measure.cpp"),
              encoding="utf-8") as f:
        crashes = f.read()
    prompt = by_name["common_measure"]["prompt"]
    browser.open(f"{origin}/common_measure.html")
    run = browser.execute_async(OWN_AT_THE_PROMPT, crashes, ["-9 0\n"])
    if not isinstance(run, dict) or run["reads"][:1] != [prompt] or \
            not run["stdout"].startswith(prompt) or \
            "undefined behaviour: a check stopped the program in main" not in run["stderr"] or \
            run["status"] != 1:
        failures.append(f"a version that divides by zero at the prompt gave {run!r}: its prompt, "
                        "then the trap on undefined behaviour named on standard error and status 1 expected")

    # A version that loops after its read: still running a second later,
    # and stop() ends it.
    run = browser.execute_async(OWN_UNTIL_STOP, LOOPS_AFTER_ITS_READ, "5\n")
    if run != {"prompt": " Upisi broj n: ", "running": True, "run": None}:
        failures.append(f"a version that loops gave {run!r}: its prompt, still running after "
                        "a second, then stopped (done gives null)")

    # From disk an edited version is not run: the panel says why.
    browser.open(page(folder, "prime_by_trial.html"))
    said = browser.execute("""
      suite.source = arguments[0];
      const panel = document.getElementById('run-it');
      let thrown = '';
      try { suite.start({source: arguments[0]}); } catch (e) { thrown = String(e); }
      return {served: !panel.querySelector('.edited.served').hidden,
              run: panel.querySelector('button.run').disabled, thrown: thrown !== ''};
    """, edited)
    if said != {"served": True, "run": True, "thrown": True}:
        failures.append(f"from disk, an edited version: {said!r} (the panel should say it needs "
                        "serving, Run be disabled and suite.start refuse)")
    return failures


# An arrow key pressed on a tab of the workspace: the tabs, which has the
# focus then, which is selected, and which panes are shown.
TAB_KEY = """
const [start, key] = arguments;
const tabs = Array.from(document.querySelectorAll('#workspace .tabs [role=tab]'));
tabs[start].click();
tabs[start].focus();
document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true,
                                                                   cancelable: true}));
return {tabs: tabs.map((t) => t.textContent), focused: tabs.indexOf(document.activeElement),
        selected: tabs.map((t) => t.getAttribute('aria-selected') === 'true'),
        shown: Array.from(document.querySelectorAll('#workspace section.pane'))
            .filter((p) => !p.hidden && !p.classList.contains('inactive')).map((p) => p.id)};
"""

# (what the row is for, the tab the key is pressed on, the key, the tab
# then chosen), on a page with the tabs Run and Check
TAB_KEYS = [
    ("right goes to the next tab", 0, "ArrowRight", 1),
    ("left on the first tab goes round to the last", 0, "ArrowLeft", 1),
    ("right on the last tab goes round to the first", 1, "ArrowRight", 0),
    ("left goes to the tab before", 1, "ArrowLeft", 0),
]


def check_tabs(browser, folder):
    failures = []
    browser.open(page(folder, "prime_by_trial.html"))
    for what, start, key, chosen in TAB_KEYS:
        shown = browser.execute(TAB_KEY, start, key)
        panes = ["run-it", "check-it"]
        expected = {"tabs": ["Run", "Check"], "focused": chosen,
                    "selected": [i == chosen for i in range(2)], "shown": [panes[chosen]]}
        if shown != expected:
            failures.append(f"the tabs, {what}: {shown!r}, not {expected!r}")
    return failures


def main():
    writer, check, compiler, binaryen, fixtures_dir, tables_json, folder, scripts = sys.argv[1:9]
    if not page_compiler_or_skip(compiler):
        return SKIP
    tables = load_tables(tables_json)
    write_gallery(writer, folder, "--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"],
                  "--compiler", compiler, "--binaryen", binaryen)
    # check itself runs natively: the target's settings are not its own.
    native = native_environment()
    os.environ.clear()
    os.environ.update(native)

    with served(folder) as origin, browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        # The quickest first.
        failures = run_steps([
            ("the tabs", lambda: check_tabs(browser, folder)),
            ("own versions at the prompt",
             lambda: check_own_runs(browser, origin, tables, folder, fixtures_dir)),
            ("the button", lambda: check_button(browser, origin, check, fixtures_dir)),
            ("the fixtures", lambda: check_fixtures(browser, origin, check, fixtures_dir)),
            ("the hints", lambda: check_hints(browser, origin, fixtures_dir)),
            ("own sources", lambda: check_own_sources(browser, origin, tables)),
        ])
    return report(failures, f"Check panel: {len(tables)} own sources, {len(FIXTURES)} fixtures, "
                            f"{len(HINTED) + len(UNHINTED)} hinted or not, and the button in "
                            "Chromium")


if __name__ == "__main__":
    sys.exit(main())
