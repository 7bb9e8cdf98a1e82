#!/usr/bin/env python3
"""A mutation campaign over the harness and the tools: does the everyday
run notice a slip?

    tools/mutate.py [--list] [--only NAME...] [--reuse]

Each mutant of the table (tools/mutants.py) changes one piece of text in
one file of harness/ or tools/, a slip a developer could make in an
afternoon, and names the test that must kill it. For each, in a clone of
the committed tree (build/mutate/tree), the script applies it and then, in
two steps, each stopping at the first failure:
  1. it builds only the targets that the tests of the mutant's file need
     (FIRST in tools/mutants.py) and runs, of the mutant's preset (ctest
     --preset quick, or the preset the mutant names), first the test that
     must kill it (only its step, for a test of steps), then the rest of
     the file's tests: most mutants are killed by the first, in seconds;
  2. a mutant that passed them is built whole (every build its preset
     runs) and run against the whole preset, the long tests last.
Then it restores the file. A mutant is killed when a test fails or the
build breaks, and survives when it passes the whole preset. The unchanged
tree must pass the tests first: those of step 1 before the first mutant,
the whole preset before a mutant's step 2 there. It prints each mutant's
verdict as it comes, with the test that killed it and, when that is not
the one its row names, that row's test ("killed by X, not by Y as the
table says": the table wants mending), and at the end "killed K of N"
and the survivors; a mutant marked equivalent changes nothing a student
or a teacher could see: it is run only when --only names it, and counted
apart.

The campaign's own builds link with lld (Debian's lld), about twice as
fast as GNU ld (tools_tests: 0.05 s against 0.09 s), though the time goes
to compiling and to the tests; the builds of the repository are left as
they are. On 2 cores (taskset -c 0,1), with --reuse on a clone that an
earlier campaign built, the unchanged tree's builds and tests take about
5 minutes, most mutants 2 to 20 s (a build and one test), one whose test
is a page's in the browser 10 to 80 s, and a survivor several minutes
(its whole preset): the whole campaign, about 47 minutes. A first
campaign, on a fresh clone, builds every preset it needs first. Run it by
hand, not in CI, which runs --list (tools/static-checks).
"""
import argparse
import functools
import json
import os
import signal
import subprocess
import sys
import time

from mutants import FIRST, MUTANTS


TREE = "build/mutate/tree"
# The builds that a test preset runs: the mutant is built in each.
BUILDS = {"quick": ["dev"], "dev": ["dev"], "without-bubblewrap": ["dev"], "mingw-x64": ["dev", "mingw-x64"], "clang": ["clang"],
          "wasm": ["dev", "wasm"]}
# The build folder of each build preset, whose tests a test preset runs.
CONFIGURED = {"clang": "build/clang"}
# The tests that take longest: run after the others.
LONG_TESTS = "gallery_|Agree|Robustness"
# The campaign's native builds link with lld: many test executables are
# linked again for each mutant of the harness.
LLD = [f"-DCMAKE_{kind}_LINKER_FLAGS=-fuse-ld=lld" for kind in ("EXE", "SHARED", "MODULE")]
NATIVE = {"dev", "clang"}


def run(command, cwd, log, settings=None):
    """Runs a command, its output to the log, with these environment
    settings besides the campaign's; whether it succeeded."""
    with open(log, "a") as out:
        out.write("$ " + " ".join(f"{k}={v!r}" for k, v in (settings or {}).items()) +
                  " ".join(command) + "\n")
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, env={**os.environ, **(settings or {})}).returncode == 0


# The temporary folder of the campaign's tests (TMPDIR for check, and
# TEST_TMPDIR for GoogleTest), apart from every other run on the machine.
TEMPORARY = "build/mutate/tmp"


def kill_left_over():
    """Kills the programs a mutant of check left running (one that keeps
    Ctrl-C from reaching them does), so that they cannot trouble the next;
    only those in the campaign's own temporary folder."""
    folder = os.path.abspath(TEMPORARY) + "/"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
        except OSError:
            continue
        if exe.startswith(folder):
            os.kill(int(pid), signal.SIGKILL)


def stale(mutant, tree):
    """Why a mutant cannot be applied to the tree (its text does not stand
    exactly once in its file), or None."""
    name, path, old = mutant[:3]
    full = os.path.join(tree, path)
    if not os.path.exists(full):
        return f"{name}: there is no file {path}"
    with open(full, encoding="utf-8") as f:
        count = f.read().count(old)
    return None if count == 1 else f"{name}: the text to change stands {count} times in {path}"


def apply(mutant, restore=False):
    name, path, old, new = mutant[:4]
    if restore:
        subprocess.run(["git", "checkout", "--", path], cwd=TREE, check=True)
        return
    full = os.path.join(TREE, path)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    with open(full, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


def first_step(path):
    """The runners and targets of a file's first step (FIRST), or None."""
    return next(((runners, targets) for holder, runners, targets in FIRST
                 if path.startswith(holder)), None)


@functools.cache
def listed(preset):
    """The tests of a test preset, in the order that its -I numbers count
    them: the numbers of the build's whole list hold only without a filter.
    Asked once a preset: every mutant's first tests are numbered before the
    first mutant is applied."""
    shown = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"], cwd=TREE,
                           capture_output=True, text=True, check=True).stdout
    return json.loads(shown)["tests"]


def tests_run_by(preset, runners):
    """The numbers of the tests whose command names one of the runners (its
    executable or its script), as the test preset numbers them."""
    return [str(number) for number, test in enumerate(listed(preset), 1)
            if any(os.path.basename(part) in runners for part in test.get("command", []))]


def tested(preset, options, log, settings=None):
    """Runs ctest with the preset and options; gives the first test that
    failed ("" for a failure that names none), or None when all passed. A
    test of steps that says which step failed is named "TEST: STEP"."""
    temporary = os.path.join(TREE, CONFIGURED.get(preset, "build/dev"), "Testing/Temporary")
    failed = os.path.join(temporary, "LastTestsFailed.log")
    if os.path.exists(failed):
        os.remove(failed)
    if run(["ctest", "--preset", preset, *options], TREE, log, settings):
        return None
    if not os.path.exists(failed):
        return ""
    with open(failed, encoding="utf-8") as f:
        names = [line.strip().split(":", 1)[1] for line in f if ":" in line]
    if not names:
        return ""
    with open(os.path.join(temporary, "LastTest.log"), encoding="utf-8", errors="replace") as f:
        steps = [line.split(STEP_FAILED, 1)[1].strip() for line in f if STEP_FAILED in line]
    # A step that raised says nothing; a test run for one step ran that one.
    step = steps[0] if steps else (settings or {}).get("SUITE_STEP")
    return names[0] + (": " + step if step else "")


# What a test of steps prints when one fails (tests/browser.py).
STEP_FAILED = "the step that failed: "


# What a step gives besides the test that failed ("" when a failure named
# none): the build broke, or every test passed.
BUILD, SURVIVED = "(build)", None


def killed_by(mutant):
    """The test that the table says kills the mutant, or None; "TEST: STEP"
    names one step of a test that has steps (tests/browser.py's run_steps),
    which is all the campaign runs of it."""
    return mutant[6] if len(mutant) > 6 else None


def built_whole(preset, log):
    return all(run(["cmake", "--build", "--preset", b], TREE, log) for b in BUILDS[preset])


def built_for(targets, preset, log):
    """The builds of a step 1: in the dev build only the first tests'
    targets (none for a script's tests), or all for a file without first
    tests."""
    return all(run(["cmake", "--build", "--preset", b, *(["--target", *targets] if b == "dev" and targets else [])],
                   TREE, log) for b in BUILDS[preset] if b != "dev" or targets != [])


def first_tests(step, preset, log, vouch):
    """Step 1: builds the targets of the mutant's first tests and runs them,
    part by part, each once vouch(preset, numbers) has seen the unchanged
    tree pass it (True when it built that tree meanwhile). Gives the test
    that failed, BUILD, or None when there were none or they all passed."""
    parts, targets = step
    if not parts:
        return None
    if not built_for(targets, preset, log):
        return BUILD
    for numbers, settings in parts:
        if vouch(preset, numbers) and not built_for(targets, preset, log):
            return BUILD
        failed = tested(preset, ["--stop-on-failure", "--no-tests=ignore", "-I", "0,0,0," + ",".join(numbers)],
                        log, settings)
        if failed is not None:
            return failed
    return None


def whole_preset(preset, log):
    """Step 2: the whole build and the whole preset, the long tests last."""
    if not built_whole(preset, log):
        return BUILD
    for part in ("-E", "-R"):
        failed = tested(preset, ["--stop-on-failure", "--no-tests=ignore", part, LONG_TESTS], log)
        if failed is not None:
            return failed
    return SURVIVED


def main():
    parser = argparse.ArgumentParser(description="A mutation campaign over harness/ and tools/.")
    parser.add_argument("--list", action="store_true", help="check and list the mutants, run nothing")
    parser.add_argument("--only", nargs="*", help="run only these mutants")
    parser.add_argument("--reuse", action="store_true",
                        help="bring the clone of an earlier campaign to the committed tree and "
                             "build on its builds, instead of cloning afresh")
    args = parser.parse_args()
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                         check=True).stdout.strip()
    os.chdir(top)
    chosen = [m for m in MUTANTS if not args.only or m[0] in args.only]
    names = [m[0] for m in MUTANTS]
    problems = [f"{name}: named twice" for name in sorted(set(names)) if names.count(name) > 1]
    unknown = set(args.only or []) - set(names)
    problems += [f"{name}: no such mutant" for name in sorted(unknown)]
    # --list checks the working tree, so that a change that moves a
    # mutant's text fails the static checks; a campaign, the clone of the
    # committed tree it changes.
    if not args.list and args.reuse and os.path.isdir(os.path.join(TREE, ".git")):
        subprocess.run(["git", "fetch", "-q", "origin", "HEAD"], cwd=TREE, check=True)
        subprocess.run(["git", "reset", "-q", "--hard", "FETCH_HEAD"], cwd=TREE, check=True)
    elif not args.list:
        subprocess.run(["rm", "-rf", TREE], check=True)
        subprocess.run(["git", "clone", "-q", ".", TREE], check=True)
        # The page scripts' packages (npm ci), shared with the clone.
        if os.path.isdir("node_modules"):
            os.symlink(os.path.abspath("node_modules"), os.path.join(TREE, "node_modules"))
    problems += [p for p in (stale(m, "." if args.list else TREE) for m in chosen) if p]
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if args.list:
        for m in chosen:
            print(f"{m[0]}: {m[1]}{' (equivalent)' if m[5] else ''}{'' if m[4] == 'quick' else ' [' + m[4] + ']'}")
        return 0

    # An equivalent mutant passes every test by its nature: it is run only
    # when named, and counted apart.
    left_out = [m[0] for m in chosen if m[5] and not args.only]
    chosen = [m for m in chosen if m[0] not in left_out]
    began = time.time()
    os.makedirs(TEMPORARY, exist_ok=True)
    # GoogleTest's TempDir() is TEST_TMPDIR with a slash added where it
    # lacks one; TMPDIR has none, as Wine (8.0) makes its server's folder
    # in "TMPDIR/" minus a letter when TMPDIR ends with one, and wineboot
    # then fails.
    os.environ["TMPDIR"] = os.environ["TEST_TMPDIR"] = os.path.abspath(TEMPORARY)
    # A test of several steps may end at its first failing step.
    os.environ["SUITE_FIRST_FAILURE"] = "1"
    log = os.path.abspath("build/mutate/log")
    open(log, "w").close()
    # Every tool the tests use must be there: a test left out for want of
    # one would let its mutants survive unseen.
    builds = sorted({b for m in chosen for b in BUILDS[m[4]]} | {"dev"})
    for preset in builds:
        options = ["-DSUITE_REQUIRE_ALL_TOOLS=ON"] if preset == "dev" else []
        options += LLD if preset in NATIVE else []
        if not (run(["cmake", "--preset", preset, *options], TREE, log) and
                run(["cmake", "--build", "--preset", preset], TREE, log)):
            sys.exit(f"the unchanged tree does not build the preset {preset}: see {log}")
    # Each mutant's first tests, by number; the unchanged tree must pass
    # them all (and the whole preset before a step 2 there): a test that
    # fails here, whatever the reason (the machine, the campaign's own
    # folders), would count every mutant killed.
    first, problems = {}, []
    for mutant in chosen:
        name, path, preset, killer = mutant[0], mutant[1], mutant[4], killed_by(mutant)
        step = first_step(path)
        # Runner by runner, in the table's order: ctest starts the costliest
        # tests first, and a quick runner's tests would wait for a slow
        # one's. The test that the table says kills the mutant comes before
        # them all.
        parts = [(n, {}) for n in (tests_run_by(preset, [r]) for r in step[0]) if n] if step else []
        targets = step[1] if step else None
        if killer:
            test, _, only = killer.partition(": ")
            found = [(str(i), t) for i, t in enumerate(listed(preset), 1) if t["name"] == test]
            if not found:
                problems.append(f"{name}: ctest --preset {preset} has no test {test}")
            parts.insert(0, ([n for n, _ in found], {"SUITE_STEP": only} if only else {}))
            # A test executable of the build (GoogleTest's) is a target of
            # its own name, which the first targets may leave out.
            command = found[0][1].get("command", []) if found else []
            if targets and command and "/build/" in command[0] and not command[0].endswith(".py"):
                targets = sorted(set(targets) | {os.path.basename(command[0])})
        first[name] = (parts, targets)
    if problems:
        sys.exit("\n".join(problems))
    # The unchanged tree must pass a test before a mutant's failing it
    # counts: first the tests that the table says kill the mutants (and
    # the first tests of a mutant that names none), then, as a mutant
    # comes to them, the other first tests of its file.
    vouched = set()
    for preset in sorted({m[4] for m in chosen}):
        numbers = sorted({n for m in chosen if m[4] == preset
                          for part, _ in first[m[0]][0][:1 if killed_by(m) else None] for n in part}, key=int)
        if numbers and not run(["ctest", "--preset", preset, "--no-tests=ignore", "-I",
                                "0,0,0," + ",".join(numbers)], TREE, log):
            sys.exit(f"the unchanged tree fails the first tests of ctest --preset {preset}: "
                     f"see {log}")
        vouched |= {(preset, n) for n in numbers}
    current = None

    def vouch(preset, numbers):
        new = [n for n in numbers if (preset, n) not in vouched]
        if not new:
            return False
        apply(current, restore=True)
        if not (built_for(first[current[0]][1], preset, log) and
                tested(preset, ["--no-tests=ignore", "-I", "0,0,0," + ",".join(new)], log) is None):
            sys.exit(f"the unchanged tree fails the first tests of ctest --preset {preset}: see {log}")
        vouched.update((preset, n) for n in new)
        kill_left_over()
        apply(current)
        return True

    passed_whole = set()
    print(f"the unchanged tree built and tested in {time.time() - began:.0f} s", flush=True)
    kill_left_over()
    killed, survived, equivalent = [], [], []
    for mutant in chosen:
        name, preset, is_equivalent, killer = mutant[0], mutant[4], mutant[5], killed_by(mutant)
        start = time.time()
        current = mutant
        apply(mutant)
        verdict = first_tests(first[name], preset, log, vouch)
        if verdict is None:
            if preset not in passed_whole:
                # The whole preset on the unchanged tree, once, before the
                # first mutant that is run against it whole.
                apply(mutant, restore=True)
                if not (built_whole(preset, log) and tested(preset, [], log) is None):
                    sys.exit(f"the unchanged tree fails ctest --preset {preset}: see {log}")
                passed_whole.add(preset)
                kill_left_over()
                apply(mutant)
            verdict = whole_preset(preset, log)
        apply(mutant, restore=True)
        kill_left_over()
        said = "survived" if verdict == SURVIVED else "killed by the build" if verdict == BUILD else \
            f"killed by {verdict}" if verdict else "killed"
        if killer and verdict != killer:
            said += f", not by {killer} as the table says"
        print(f"{name}: {said} in {time.time() - start:.0f} s"
              f"{' (equivalent)' if is_equivalent else ''}", flush=True)
        (equivalent if is_equivalent else survived if verdict == SURVIVED else killed).append(name)
    for b in builds:
        run(["cmake", "--build", "--preset", b], TREE, log)
    counted = len(killed) + len(survived)
    print(f"\nkilled {len(killed)} of {counted} ({100 * len(killed) / max(counted, 1):.0f}%), "
          f"{len(equivalent) + len(left_out)} equivalent apart ({len(left_out)} not run), "
          f"in {(time.time() - began) / 60:.0f} min")
    for name in survived:
        print("survived:", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
