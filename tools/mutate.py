#!/usr/bin/env python3
"""A mutation campaign over the harness and the tools: does the everyday
run notice a slip?

    tools/mutate.py [--list] [--only NAME...]

Each mutant of the table (tools/mutants.py) changes one piece of text in
one file of harness/ or tools/, a slip a developer could make in an
afternoon. For each, in a
clone of the committed tree (build/mutate/tree), the script applies it,
builds the dev preset there and runs the everyday tests
(ctest --preset quick, or the preset the mutant names), stopping at the
first failure, then restores the file. The unchanged tree must pass those
tests first. A mutant is killed when a test
fails or the build breaks, and survives when everything passes; the
summary lists the survivors. A mutant marked equivalent changes nothing a
student or a teacher could see: it is run all the same, and reported
apart. It takes a while (a minute or so a mutant): run it by hand, not
in CI.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

from mutants import MUTANTS


TREE = "build/mutate/tree"
# The builds that a test preset runs: the mutant is built in each.
BUILDS = {"quick": ["dev"], "dev": ["dev"], "without-bubblewrap": ["dev"], "mingw-x64": ["dev", "mingw-x64"], "clang": ["clang"],
          "wasm": ["dev", "wasm"]}
# The tests that take longest: run after the others.
LONG_TESTS = "gallery_|Agree|Robustness"


def run(command, cwd, log):
    with open(log, "a") as out:
        out.write("$ " + " ".join(command) + "\n")
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL).returncode == 0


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


def main():
    parser = argparse.ArgumentParser(description="A mutation campaign over harness/ and tools/.")
    parser.add_argument("--list", action="store_true", help="check and list the mutants, run nothing")
    parser.add_argument("--only", nargs="*", help="run only these mutants")
    args = parser.parse_args()
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                         check=True).stdout.strip()
    os.chdir(top)
    chosen = [m for m in MUTANTS if not args.only or m[0] in args.only]
    names = [m[0] for m in MUTANTS]
    problems = [f"{name}: named twice" for name in sorted(set(names)) if names.count(name) > 1]
    # --list checks the working tree, so that a change that moves a
    # mutant's text fails the static checks; a campaign, the clone of the
    # committed tree it changes.
    if not args.list:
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

    os.makedirs(TEMPORARY, exist_ok=True)
    os.environ["TMPDIR"] = os.environ["TEST_TMPDIR"] = os.path.abspath(TEMPORARY) + "/"
    log = os.path.abspath("build/mutate/log")
    open(log, "w").close()
    # Every tool the tests use must be there: a test left out for want of
    # one would let its mutants survive unseen.
    if not (run(["cmake", "--preset", "dev", "-DSUITE_REQUIRE_ALL_TOOLS=ON"], TREE, log) and run(["cmake", "--build", "--preset", "dev"], TREE, log)):
        sys.exit("the unchanged tree does not build: see " + log)
    for preset in sorted({b for m in chosen for b in BUILDS[m[4]]} - {"dev"}):
        run(["cmake", "--preset", preset], TREE, log)
        run(["cmake", "--build", "--preset", preset], TREE, log)
    # The unchanged tree must pass every test the mutants are run against:
    # a test that fails here, whatever the reason (the machine, the
    # campaign's own folders), would count every mutant killed.
    for preset in sorted({m[4] for m in chosen}):
        if not run(["ctest", "--preset", preset], TREE, log):
            sys.exit(f"the unchanged tree fails ctest --preset {preset}: see {log}")
    kill_left_over()
    killed, survived, equivalent = [], [], []
    for mutant in chosen:
        name, path, _, _, preset, is_equivalent = mutant
        start = time.time()
        apply(mutant)
        built = all(run(["cmake", "--build", "--preset", b], TREE, log) for b in BUILDS[preset])
        # The quick tests first, the long ones only for a mutant that
        # passes them all: most mutants are killed within seconds.
        passed = built and all(
            run(["ctest", "--preset", preset, "--stop-on-failure", "--no-tests=ignore", part,
                 LONG_TESTS], TREE, log)
            for part in ("-E", "-R"))
        apply(mutant, restore=True)
        kill_left_over()
        verdict = "survived" if passed else ("killed (build)" if not built else "killed")
        print(f"{name}: {verdict} in {time.time() - start:.0f} s"
              f"{' (equivalent)' if is_equivalent else ''}", flush=True)
        (equivalent if is_equivalent else survived if passed else killed).append(name)
    run(["cmake", "--build", "--preset", "dev"], TREE, log)
    counted = len(killed) + len(survived)
    print(f"\n{counted} mutants (and {len(equivalent)} equivalent): {len(killed)} killed, "
          f"{len(survived)} survived ({100 * len(killed) / max(counted, 1):.0f}% killed)")
    for name in survived:
        print("survived:", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
