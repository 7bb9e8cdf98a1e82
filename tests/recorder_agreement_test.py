#!/usr/bin/env python3
"""The two recorders of the stepper check each other: GDB's (trace.py, on the
program built -O0 -g, as the gallery records it) and the page's
(web/recorder.js: Clang's description of the source, a recording call
before each statement, the program compiled to WASI and run there; run
here under Node by tools/gallery/record.mjs with the page's own modules and
compiler). They share no code, so where they agree the trace is right.

For every program, on its sample and on the next two quick cases of its
table, the two traces of the suite's own source must give the same
sequence of lines and functions, the same variables in the same order with
the same values, and the same output at every step, and the same output
at the end. Then a few versions a student might write (tests/recorder_fixtures):
each trace ends with what the same source prints natively.

What the comparison allows, each for a reason of GDB's (the page's
recorder is the one that follows the source):
  - GDB stops where a row of GCC's line table begins, which can be in
    the middle of a line: when a routine of the program, or a library
    function called after a jump (the second operand of || or &&),
    returns to such a row, GDB stops once more at the line it is already
    on; and GCC gives the reading of a lambda's capture the line of the
    lambda's head, where GDB then stops before the line that reads it.
    Such a stop (the caller's line again right after another function's
    step, or a line above the function's first step) is left out of both
    traces before they are compared; so is a step at the same line as the
    step before it in the same function.
  - A variable declared without a value holds whatever its memory held
    until the program sets it; GDB shows that, the page's recorder does
    not read it (that read would be undefined behaviour) and shows it as
    not yet set until a statement that names it has run.
  - A value the page's recorder does not show (a struct declared inside
    a function or with members not public, a std::vector, a pointer other
    than to characters) says so and is not compared.
Each allowance used is counted in the report.

With --few (the wasm test preset's part, which runs with the other tests
of the page's scripts): only the samples of array_sort (loops, an array
of ints), short_circuit (lambdas, || and &&), array_minimum (doubles) and
char_array_print (a char array), and no fixture; skipped under any other
preset.

usage: recorder_agreement_test.py TABLES_JSON TRACED_DIR COMPILER_DIR FIXTURES_DIR SCRATCH [--few]
"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
TRACE_PY = os.path.join(ROOT, "tools", "gallery", "trace.py")
RECORD = os.path.join(ROOT, "tools", "gallery", "record.mjs")
CASES_PER_PROGRAM = 3

# Versions a student might write: (fixture, input); each is compiled
# natively and its trace must end with what it prints.
FIXTURES = [
    ("off_by_one_sum.cpp", "5\n"),
    ("wrong_swap_sort.cpp", ""),
    ("recursive_digit_sum.cpp", "98765\n"),
    ("struct_fields.cpp", ""),
]

NOT_SHOWN = ("(not shown)", "(a pointer: not shown)")


def gdb_trace(binary, source, text, scratch):
    """trace.py's trace, recorded as the gallery's writer records it."""
    files = {name: os.path.join(scratch, "gdb." + name) for name in ("input", "output", "json")}
    with open(files["input"], "w", encoding="latin-1") as f:
        f.write(text)
    environment = dict(os.environ, TRACE_SOURCE=source, TRACE_INPUT=files["input"],
                       TRACE_OUTPUT=files["output"], TRACE_JSON=files["json"])
    subprocess.run(["gdb", "-batch", "-nx", "-x", TRACE_PY, "--args", binary], env=environment,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, timeout=300)
    with open(files["json"], encoding="utf-8") as f:
        return json.load(f)


def page_traces(compiler, jobs, scratch):
    """The page's traces of each (source, input), by one Node process."""
    for i, job in enumerate(jobs):
        job["json"] = os.path.join(scratch, f"page.{i}.json")
    jobs_file = os.path.join(scratch, "jobs.json")
    with open(jobs_file, "w", encoding="utf-8") as f:
        json.dump(jobs, f)
    subprocess.run(["node", RECORD, compiler, jobs_file], check=True, stdin=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=3600)
    traces = []
    for job in jobs:
        with open(job["json"], encoding="utf-8") as f:
            traces.append(json.load(f))
    return traces


def frame_of(step):
    return (step["function"], tuple(v["name"] for v in step["variables"][:2]))


LAMBDA_HEAD = re.compile(r"\[[^\]]*\]\s*\(")


def at_lambda_head(steps, i, lines):
    """Whether step i is in a lambda, at the line of a lambda's head, and
    goes on to a later line of the same lambda."""
    step = steps[i]
    return step["function"] == "a lambda" and i + 1 < len(steps) and \
        steps[i + 1]["function"] == "a lambda" and steps[i + 1]["line"] > step["line"] and \
        LAMBDA_HEAD.search(lines[step["line"] - 1]) is not None


def normalised(steps, allowed, lines):
    """The steps without GDB's second stops on a line (the allowance above)."""
    kept = []
    last_line = {}
    for i, step in enumerate(steps):
        frame = frame_of(step)
        if kept and frame_of(kept[-1]) == frame and kept[-1]["line"] == step["line"]:
            allowed["a second stop on the same line"] += 1
            continue
        if kept and frame_of(kept[-1]) != frame and step["line"] == last_line.get(frame):
            allowed["a stop on returning to the middle of a line"] += 1
            continue
        if at_lambda_head(steps, i, lines):
            allowed["a stop at a lambda's head"] += 1
            continue
        last_line[frame] = step["line"]
        kept.append(step)
    # What changed, since the step before of the same function: a stop
    # left out may have shown a change, or lacked a variable.
    previous = {}
    for step in kept:
        frame = frame_of(step)
        values = {v["name"]: v.get("value") for v in step["variables"]}
        before = previous.get(frame)
        step.update(changed=[] if before is None else [
            name for name, value in values.items() if value is not None and before.get(name) != value])
        previous[frame] = values
    return kept


def differences(gdb, page, allowed, lines):
    """Where the two traces differ, in words (empty when they agree)."""
    if "error" in page:
        return [f"the page's recorder failed: {page['error']}: {page.get('messages', '')[:500]}"]
    wrong = []
    if gdb["output"] != page["output"]:
        wrong.append(f"output: GDB {gdb['output']!r}, page {page['output']!r}")
    # The steps are compared as far as both recorded them.
    both = min(len(gdb["steps"]), len(page["steps"]))
    complete = gdb["beyond"] == 0 and page.get("beyond", 0) == 0
    g = normalised(gdb["steps"][:both] if not complete else gdb["steps"], allowed, lines)
    p = normalised(page["steps"][:both] if not complete else page["steps"], allowed, lines)
    if complete and len(g) != len(p):
        wrong.append(f"{len(g)} steps by GDB, {len(p)} by the page")
    for i, (a, b) in enumerate(zip(g, p)):
        if (a["line"], a["function"]) != (b["line"], b["function"]):
            wrong.append(f"step {i + 1}: GDB at line {a['line']} of {a['function']}, the page at "
                         f"line {b['line']} of {b['function']}")
            break
        if [v["name"] for v in a["variables"]] != [v["name"] for v in b["variables"]]:
            wrong.append(f"step {i + 1} (line {a['line']}): variables "
                         f"{[v['name'] for v in a['variables']]} by GDB, "
                         f"{[v['name'] for v in b['variables']]} by the page")
            break
        values_differ = False
        for x, y in zip(a["variables"], b["variables"]):
            if y.get("value") in NOT_SHOWN:
                allowed["a value the page does not show"] += 1
            elif y.get("unset") and "value" in x:
                allowed["a variable not yet set"] += 1
            elif x.get("value") != y.get("value"):
                wrong.append(f"step {i + 1} (line {a['line']}): {x['name']} is {x.get('value')!r} "
                             f"by GDB, {y.get('value')!r} by the page")
                values_differ = True
        if values_differ:
            break
        # What changed, but for the variables an allowance let differ.
        excused = {y["name"] for step in (p[i - 1] if i else b, b) for y in step["variables"]
                   if y.get("unset") or y.get("value") in NOT_SHOWN}
        if set(a["changed"]) - excused != set(b["changed"]) - excused:
            wrong.append(f"step {i + 1} (line {a['line']}): changed {a['changed']} by GDB, "
                         f"{b['changed']} by the page")
            break
        if a["output"] != b["output"]:
            wrong.append(f"step {i + 1} (line {a['line']}): the output so far differs")
            break
    return wrong


def cases_of(table):
    quick = [c for c in table["cases"] if not c["slow"]]
    return quick[:CASES_PER_PROGRAM]


def native_output(source, text, scratch):
    binary = os.path.join(scratch, "native")
    subprocess.run(["g++", "-std=c++20", "-O0", "-g", "-o", binary, source], check=True)
    return subprocess.run([binary], input=text.encode("latin-1"), capture_output=True,
                          timeout=60).stdout.decode("latin-1")


def main():
    tables_json, traced, compiler, fixtures_dir, scratch = sys.argv[1:6]
    if not os.path.exists(os.path.join(compiler, "bundle.js")):
        print(f"skipped: no compiler in {compiler} (npm ci installs it)")
        return 77
    few = "--few" in sys.argv[6:]
    if few and os.environ.get("SUITE_TARGET") != "wasm":
        print("skipped: runs with the wasm test preset (ctest --preset wasm)")
        return 77
    tables = json.loads(subprocess.run([tables_json], check=True, capture_output=True,
                                       text=True).stdout)
    os.makedirs(scratch, exist_ok=True)
    runs = [(t, c) for t in tables for c in cases_of(t)]
    fixtures = FIXTURES
    if few:
        runs = [(t, t["cases"][0]) for t in tables if t["program"] in
                ("array_sort", "short_circuit", "array_minimum", "char_array_print")]
        fixtures = []
    allowed = {"a second stop on the same line": 0,
               "a stop on returning to the middle of a line": 0, "a stop at a lambda's head": 0,
               "a variable not yet set": 0, "a value the page does not show": 0}
    failures = []
    with tempfile.TemporaryDirectory(dir=scratch) as work:
        # A student's version is compiled as every program's (the tables'
        # student_flags, one for all).
        flags = tables[0]["student_flags"]
        page = page_traces(compiler, [{"source": t["source"], "input": c["input"], "flags": flags}
                                      for t, c in runs] +
                           [{"source": os.path.join(fixtures_dir, name), "input": text,
                             "flags": flags} for name, text in fixtures], work)
        for (table, case), trace in zip(runs, page):
            gdb = gdb_trace(os.path.join(traced, table["program"]), table["source"], case["input"],
                            work)
            with open(table["source"], encoding="utf-8") as f:
                lines = f.read().split("\n")
            for difference in differences(gdb, trace, allowed, lines):
                failures.append(f"{table['program']} {case['name']}: {difference}")
        for (name, text), trace in zip(fixtures, page[len(runs):]):
            expected = native_output(os.path.join(fixtures_dir, name), text, work)
            if trace.get("error") or trace["output"] != expected or not trace["steps"]:
                failures.append(f"{name}: the trace ends with {trace.get('output')!r} "
                                f"({trace.get('error', '')}), natively {expected!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"recorders: {len(runs)} runs and {len(fixtures)} fixtures; "
          f"allowed: {allowed}; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
