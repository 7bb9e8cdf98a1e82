#!/usr/bin/env python3
"""One verdict everywhere: a table of versions in C and in C++, each judged
by check (natively, its sanitizers' rerun included), by the page's Check
panel in Chromium (its builds trap on undefined behaviour) and by grade (a
class of the versions of each program): every quick case gets the same
status and the same kind from all three, and a version that check cannot
compile does not compile in the page either.

usage: parity_browser_test.py WRITER CHECK GRADE COMPILER_DIR BINARYEN_DIR FIXTURES_DIR
                              OUTPUT_DIR SCRIPTS
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from browser import (SKIP, browser_session, native_environment, report, run_steps, served,
                     page_compiler_or_skip, write_gallery)

# (program, fixture, what it is), a fixture of parity_fixtures/ or of
# check_fixtures/ (../check_fixtures/NAME).
VERSIONS = [
    ("common_measure", "correct_common_measure.c", "a correct version in C"),
    ("prime_by_trial", "../check_fixtures/correct_prime_by_trial.cpp", "a correct version in C++"),
    ("distinct_prime_factors", "../check_fixtures/off_by_one_distinct_prime_factors.cpp",
     "a different text"),
    ("greeting", "../check_fixtures/trailing_blanks_greeting.c", "trailing blanks, in C"),
    ("greeting", "../check_fixtures/returns_1_greeting.cpp", "a different exit status"),
    ("greeting", "bool_without_header_greeting.c", "a compile error of C only"),
    ("common_measure", "abs_in_int_common_measure.cpp", "undefined behaviour that loops natively"),
    ("prime_by_trial", "../check_fixtures/crash_prime_by_trial.cpp", "an index past an array"),
    ("prime_by_trial", "../check_fixtures/loops_always_prime_by_trial.c", "a loop without end, in C"),
    ("greeting", "../check_fixtures/floods_greeting.cpp", "an output without end"),
    ("array_minimum", "../check_fixtures/print_inside_loop_array_minimum.cpp",
     "more lines than expected"),
]

CHECK = """
const [source, language, done] = arguments;
suite.check(source, language).then(done, (e) => done('the check failed: ' + e));
"""


def verdicts(results):
    """Status and kind of each test, by name; None for a version that did not compile."""
    if results.get("status") == "error" and not results.get("tests"):
        return None
    return {t["name"]: (t["status"], t.get("kind")) for t in results["tests"]}


def native(check, program, path):
    with tempfile.TemporaryDirectory() as folder:
        results = os.path.join(folder, "results.json")
        subprocess.run([check, "--json", results, program, path], capture_output=True,
                       check=False)
        with open(results, encoding="utf-8") as f:
            return verdicts(json.load(f))


def graded(grade, fixtures_dir, work):
    """grade's results.csv, a class a program: {(program, version): {case: kind}}."""
    found = {}
    for program in sorted({p for p, _, _ in VERSIONS}):
        class_dir = os.path.join(work, "class-" + program)
        os.makedirs(class_dir)
        names = {}
        for i, (p, fixture, _) in enumerate(VERSIONS):
            if p != program:
                continue
            name = f"v{i}" + os.path.splitext(fixture)[1]
            shutil.copy(os.path.join(fixtures_dir, fixture), os.path.join(class_dir, name))
            names[f"v{i}"] = fixture
        out = os.path.join(work, "grade-" + program)
        subprocess.run([grade, "--out", out, program, class_dir], capture_output=True,
                       check=False)
        with open(os.path.join(out, "results.csv"), encoding="utf-8") as f:
            rows = [line.split(",") for line in f.read().splitlines()]
        cases = rows[0][5:]
        for row in rows[1:]:
            found[(program, names[row[0]])] = dict(zip(cases, row[5:]))
    return found


def one_verdict(browser, origin, check, fixtures_dir, by_grade, program, fixture, what):
    """check, the page and grade on one version: the same verdict each."""
    path = os.path.join(fixtures_dir, fixture)
    expected = native(check, program, path)
    browser.open(f"{origin}/{program}.html")
    with open(path, encoding="utf-8") as f:
        language = "c" if fixture.endswith(".c") else "c++"
        results = browser.execute_async(CHECK, f.read(), language)
    name = os.path.basename(fixture)
    if not isinstance(results, dict):
        return [f"{name} ({what}): {results}"]
    failures = []
    got = verdicts(results)
    if got != expected:
        differing = expected if got is None or expected is None else {
            n: (expected.get(n), got.get(n)) for n in set(expected) | set(got)
            if expected.get(n) != got.get(n)}
        failures.append(f"{name} ({what}): check and the page differ "
                        f"(check, page): {differing}")
    kinds = by_grade.get((program, fixture), {})
    wanted = ({n: "does_not_compile" for n in kinds} if expected is None
              else {n: kind for n, (_, kind) in expected.items()})
    if kinds != wanted:
        failures.append(f"{name} ({what}): check and grade differ: {wanted} {kinds}")
    return failures


def main():
    writer, check, grade, compiler, binaryen, fixtures_dir, folder, scripts = sys.argv[1:9]
    if not page_compiler_or_skip(compiler):
        return SKIP
    write_gallery(writer, folder, "--scripts", scripts, "--programs", os.environ["SUITE_BIN_DIR"],
                  "--compiler", compiler, "--binaryen", binaryen)
    native_env = native_environment()
    os.environ.clear()
    os.environ.update(native_env)

    with tempfile.TemporaryDirectory() as work:
        by_grade = graded(grade, fixtures_dir, work)
    with served(folder) as origin, browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        failures = run_steps([
            (os.path.basename(fixture), lambda v=(program, fixture, what): one_verdict(
                browser, origin, check, fixtures_dir, by_grade, *v))
            for program, fixture, what in VERSIONS])
    return report(failures, f"one verdict: {len(VERSIONS)} versions by check, the page and grade")


if __name__ == "__main__":
    sys.exit(main())
