#!/usr/bin/env python3
"""suite.trace in a real browser, on the served gallery (the wasm test
preset: the Check panel's compiler and WASI layer are the recorder's):

  - array_sort's own source on its sample, and prime_by_trial's on another
    case of its table: the trace ends with the case's output, and its
    steps are those that record.mjs gives under Node for the same source
    and input (the modules are the same; the agreement of those with GDB
    is recorders_agree's); float_parameters' on its sample too, whose
    bytes (a std::array) at each step of print_triplet are the four bytes
    that store its x;
  - a student's version (options.source) with a loop that stops one short:
    its trace ends with what it prints natively; struct_fields.cpp's shows
    a struct as its fields, an array of structs and a std::array as the
    program holds them;
  - the same from the page: a version of distinct_prime_factors whose loop
    stops one short, checked in the Check panel; "step through this case"
    on its first failing case records it on that case's input, and the
    stepper, stepped to the end, shows what the version prints natively;
  - a loop of 200 and of 2000 rounds: the trace keeps 1000 steps and counts
    the rest, two steps a round (the body's line and the loop's), as far
    below 1000 as beyond; a loop of 100000 rounds goes on past the 5000
    counted, and the stepper, recording it from the editor, says so at its
    last step;
  - the time to the first step with the compiler warm (array_sort's
    sample), printed as a note, never judged.

usage: trace_browser_test.py WRITER COMPILER_DIR TABLES_JSON OUTPUT_DIR SCRIPTS TRACED_DIR
"""
import json
import os
import subprocess
import sys
import tempfile
import time

from browser import (SKIP, STRUCT_FIELDS, browser_session, float_bytes_wrong, load_tables,
                     native_environment, report, served, struct_fields_wrong,
                     page_compiler_or_skip, write_gallery)

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = os.path.join(HERE, "..", "tools", "gallery", "record.mjs")
STUDENT = os.path.join(HERE, "recorder_fixtures", "off_by_one_sum.cpp")
FAILING = ("distinct_prime_factors",
           os.path.join(HERE, "check_fixtures", "off_by_one_distinct_prime_factors.cpp"))

TRACE = """
const [input, source, done] = arguments;
const started = performance.now();
suite.trace(input, source === null ? {} : {source}).then(
  (trace) => done({trace, ms: performance.now() - started}),
  (e) => done({error: String(e)}));
"""


# Checks the editor's text, steps through the first failing case of the
# report, and steps the new trace to its end: the case, the stepper's
# output then, and whether the Step pane is the one shown.
STEP_THROUGH = """
const [source, done] = arguments;
const panel = document.getElementById('check-it');
const section = document.getElementById('step-it');
const state = section.querySelector('.recording');
const wait = (ready, then) => {
  const seen = ready();
  if (seen) then(seen); else setTimeout(() => wait(ready, then), 100);
};
suite.source = source;
document.getElementById('check-it-tab').click();
panel.querySelector('button.check').click();
wait(() => panel.querySelector('[data-status=fail] button.step-through'), (button) => {
  const row = button.closest('[data-case]');
  button.click();
  wait(() => state.textContent === '' ? 'recorded' : state.textContent.startsWith('The run')
                                                      ? state.textContent : null, (how) => {
    if (how !== 'recorded') return done({error: how});
    const last = Number(section.querySelector('input[type=range]').max);
    for (let i = 0; i < last; i++) section.querySelector('.forward').click();
    done({name: row.dataset.case, output: section.querySelector('.output').textContent,
          where: section.querySelector('.where').textContent,
          shown: document.getElementById('step-it-tab').getAttribute('aria-selected')});
  });
});
"""


# A loop of ROUNDS rounds, its body on a line of its own.
LOOP = """#include <cstdio>

int main()
{
    int sum = 0;
    for (int i = 0; i < ROUNDS; i++)
        sum += i % 7;
    std::printf("%d\\n", sum);
    return 0;
}
"""

# Records the editor's text in the stepper (Record and step, on no input)
# and steps to the last step: what the stepper says there. The stepper's
# code comes when its tab is first chosen (suite.load).
RECORD_AND_STEP = """
const [source, done] = arguments;
const section = document.getElementById('step-it');
const form = section.querySelector('form.record');
const state = form.querySelector('.recording');
suite.source = source;
document.getElementById('step-it-tab').click();
suite.load('step').then(() => {
form.querySelector('[value=editor]').checked = true;
const box = form.querySelector('textarea');
if (box) box.value = '';
form.requestSubmit();
const wait = () => {
  if (state.textContent.startsWith('recording')) return setTimeout(wait, 100);
  if (state.textContent !== '') return done({error: state.textContent});
  const slider = section.querySelector('input[type=range]');
  slider.value = slider.max;
  slider.dispatchEvent(new Event('input'));
  done({where: section.querySelector('.where').textContent});
};
wait();
});
"""


def node_traces(compiler, jobs):
    with tempfile.TemporaryDirectory() as scratch:
        for i, job in enumerate(jobs):
            job["json"] = os.path.join(scratch, f"{i}.json")
        jobs_file = os.path.join(scratch, "jobs.json")
        with open(jobs_file, "w", encoding="utf-8") as f:
            json.dump(jobs, f)
        subprocess.run(["node", RECORD, compiler, jobs_file], check=True,
                       stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        traces = []
        for job in jobs:
            with open(job["json"], encoding="utf-8") as f:
                traces.append(json.load(f))
        return traces


def native_output(source, text):
    with tempfile.TemporaryDirectory() as scratch:
        binary = os.path.join(scratch, "native")
        subprocess.run(["g++", "-std=c++20", "-o", binary, source], check=True)
        return subprocess.run([binary], input=text.encode(), capture_output=True,
                              timeout=60).stdout.decode("latin-1")


def main():
    # The compiler as npm installs it (for Node) and as the gallery ships it.
    writer, compiler, tables_json, folder, scripts, traced, shipped = sys.argv[1:8]
    if not page_compiler_or_skip(compiler):
        return SKIP
    tables = {t["program"]: t for t in load_tables(tables_json)}
    # The stepper's page needs its sample traced by GDB: distinct_prime_factors'
    # alone, from a folder of its own.
    with tempfile.TemporaryDirectory(prefix="traced-") as chosen:
        os.symlink(os.path.join(traced, FAILING[0]), os.path.join(chosen, FAILING[0]))
        write_gallery(writer, folder, "--scripts", scripts, "--programs",
                      os.environ["SUITE_BIN_DIR"], "--compiler", shipped, "--traced", chosen)
    native = native_environment()
    os.environ.clear()
    os.environ.update(native)
    runs = [("array_sort", tables["array_sort"]["cases"][0]),
            ("prime_by_trial", tables["prime_by_trial"]["cases"][2]),
            ("float_parameters", tables["float_parameters"]["cases"][0])]
    expected = node_traces(compiler, [{"source": tables[p]["source"], "input": c["input"],
                                       "flags": tables[p]["student_flags"]} for p, c in runs])
    failures = []
    with served(folder) as origin, browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        for (program, case), node in zip(runs, expected):
            browser.open(f"{origin}/{program}.html")
            got = browser.execute_async(TRACE, case["input"], None)
            if "ms" in got:
                print(f"note: {program}, the compiler loaded first: {got['ms']:.0f} ms")
            if "error" in got:
                failures.append(f"{program}: {got['error']}")
                continue
            trace = got["trace"]
            if trace.get("output") != case["output"] or trace.get("steps") != node["steps"]:
                failures.append(f"{program} {case['name']}: the page's trace ends with "
                                f"{trace.get('output')!r} after {len(trace.get('steps', []))} "
                                f"steps; under Node {len(node['steps'])} steps")
            if program == "float_parameters":
                failures += [f"the page's trace: {w}" for w in float_bytes_wrong(trace)]
        # Warm: array_sort's sample once more, on the page that recorded it.
        browser.open(f"{origin}/array_sort.html")
        browser.execute_async(TRACE, runs[0][1]["input"], None)
        for _ in range(3):
            warm = browser.execute_async(TRACE, runs[0][1]["input"], None)
            print(f"note: array_sort's sample, compiler warm: the whole trace in {warm['ms']:.0f} ms")
        with open(STUDENT, encoding="utf-8") as f:
            student = f.read()
        got = browser.execute_async(TRACE, "5\n", student)
        want = native_output(STUDENT, "5\n")
        if "error" in got or got["trace"]["output"] != want or not got["trace"]["steps"]:
            failures.append(f"a student's version: {got.get('error') or got['trace']['output']!r}, "
                            f"natively {want!r}")
        # A struct as its fields, an array of structs, a std::array.
        with open(STRUCT_FIELDS, encoding="utf-8") as f:
            got = browser.execute_async(TRACE, "", f.read())
        failures += [f"the page's trace: {w}" for w in
                     ([got["error"]] if "error" in got else struct_fields_wrong(got["trace"]))]
        # The steps past the 1000 kept are counted as those kept are.
        total = {}
        for rounds in (200, 2000):
            got = browser.execute_async(TRACE, "", LOOP.replace("ROUNDS", str(rounds)))
            trace = got.get("trace", {})
            total[rounds] = len(trace.get("steps", [])) + trace.get("beyond", 0)
            if "error" in got or trace.get("beyond", 0) < 0:
                failures.append(f"a loop of {rounds} rounds: {got.get('error')}, "
                                f"{trace.get('beyond')} steps beyond")
        if total[2000] - total[200] != 2 * (2000 - 200):
            failures.append(f"a loop of 200 rounds takes {total[200]} steps, of 2000 rounds "
                            f"{total[2000]}: not two steps a round")
        browser.open(f"{origin}/{FAILING[0]}.html")
        got = browser.execute_async(RECORD_AND_STEP, LOOP.replace("ROUNDS", "100000"))
        if not got.get("where", "").endswith("(the run goes on for many more steps, not shown)"):
            failures.append(f"a loop of 100000 rounds recorded in the stepper: at its last step "
                            f"{got}, not that the run goes on for many more steps")
        # From the Check panel's report to the stepper, on the page.
        program, path = FAILING
        with open(path, encoding="utf-8") as f:
            failing = f.read()
        browser.open(f"{origin}/{program}.html")
        got = browser.execute_async(STEP_THROUGH, failing)
        case = next((c for c in tables[program]["cases"] if c["name"] == got.get("name")), None)
        if "error" in got or case is None:
            failures.append(f"stepping through a failing case: {got}")
        else:
            want = native_output(path, case["input"])
            if got["output"] != want or got["shown"] != "true":
                failures.append(f"stepping through {case['name']}: the stepper ends with "
                                f"{got['output']!r} ({got['where']}), natively {want!r}; "
                                f"the Step pane shown: {got['shown']}")
    return report(failures, "suite.trace: 3 programs, a student's version, structs, loops past the "
                            "steps kept, and a failing case stepped through in Chromium")


if __name__ == "__main__":
    sys.exit(main())
