#!/usr/bin/env python3
"""Every command the README shows in its ```sh blocks, run as it stands or
named with the test that runs it: a command that is in neither is a
failure, so a command added to the README comes with its test. The
Croatian short version, docs/hr.md, shows only commands of the README.

The commands of check, grade and tools/serve.py run here, in a scratch
folder laid out as the root of a clone after the first command
(build/release is this build, the course a copy of
docs/example_course, lab3/ a class of one version, moj.c a student's
version), each with the exit status and a line of the output the
README's words promise. The two commands of "Start here", the gallery's
workflow and the course's build run elsewhere: .ci/run runs the first
three on its clean clone, course_gallery_in_browser the course's build.

usage: readme_commands_test.py SOURCE_DIR BUILD_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.request

from browser import free_port, report

PARITY = "docs/example_course/integers/parity/parity.c"
TRIAL = "integers/prime_by_trial/prime_by_trial.cpp"
# (command, run here: (set-up, exit status, what its output holds) or the
#  name of what runs it elsewhere)
COMMANDS = [
    ("./setup-and-serve", ".ci/run (in the background, its workspace in Chromium)"),
    ("./run-tests", ".ci/run (its first step)"),
    ("cmake --workflow --preset gallery", ".ci/run (after ./setup-and-serve)"),
    ("cmake -S . -B build/course -DSUITE_COURSE=docs/example_course",
     "course_gallery_in_browser"),
    ("cmake --build build/course --target gallery", "course_gallery_in_browser"),
    ("cp integers/prime_by_trial/prime_by_trial.cpp moj.cpp", ([], 0, "")),
    ("sed -i 's/i <= r/i < r/' moj.cpp", ([], 0, "")),
    ("build/release/bin/check prime_by_trial moj.cpp",
     ([], 1, "  first difference: output line 1, column 24")),
    ("build/release/bin/check --course docs/example_course --record parity",
     ([], 0, ' Upisi broj n:  Broj 7 je neparan')),
    ("build/release/bin/check --course docs/example_course parity moj.c",
     ([("moj.c", PARITY)], 0, "passed")),
    ("build/release/bin/grade --course docs/example_course parity lab3/",
     ([("lab3/ana.c", PARITY)], 0, "")),
    ("build/release/bin/grade prime_by_trial lab3/", ([("lab3/ana.cpp", TRIAL)], 0, "")),
    ("LANG=hr_HR.UTF-8 build/release/bin/check prime_by_trial moj.cpp",
     ([], 1, "  prva razlika: redak ispisa 1, stupac 24")),
    ("build/release/bin/grade --lang hr prime_by_trial lab3/",
     ([("lab3/ana.cpp", TRIAL)], 0, "ocijenjena je 1 inačica")),
    ("tools/serve.py --port 8080 build/release/gallery", "serve"),
]


def readme_commands(readme):
    """Each line of the README's ```sh blocks, its comment left out."""
    commands = []
    for block in re.findall(r"^ *```sh\n(.*?)^ *```", readme, re.S | re.M):
        for line in block.splitlines():
            line = re.sub(r"\s+#.*$", "", line).strip()
            if line:
                commands.append(line)
    return commands


def scratch(source, build, work):
    """A folder laid out as a clone's root after the first command."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "build"))
    os.symlink(os.path.abspath(build), os.path.join(work, "build/release"))
    os.symlink(os.path.join(source, "integers"), os.path.join(work, "integers"))
    os.symlink(os.path.join(source, "tools"), os.path.join(work, "tools"))
    shutil.copytree(os.path.join(source, "docs/example_course"),
                    os.path.join(work, "docs/example_course"))
    # The course's cases without what --record writes: it writes it back.
    cases = os.path.join(work, "docs/example_course/integers/parity/cases.toml")
    with open(cases, encoding="utf-8") as f:
        text = f.read()
    with open(cases, "w", encoding="utf-8") as f:
        f.write(re.sub(r'^output = .*\n', "", text, count=1, flags=re.M))
    os.makedirs(os.path.join(work, "gallery"))
    with open(os.path.join(work, "gallery/index.html"), "w") as f:
        f.write("<!doctype html><title>Primjeri</title>\n")


def served_wrong(command, work):
    """The README's server, on a free port for the test: it serves the
    folder, and is stopped."""
    port = free_port()
    args = command.replace("--port 8080", f"--port {port}").replace("build/release/gallery",
                                                                   "gallery").split()
    server = subprocess.Popen(args, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.time() + 30
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html",
                                            timeout=10) as answer:
                    body = answer.read()
                break
            except OSError:
                if time.time() > deadline or server.poll() is not None:
                    return [f"{command}: nothing served on 127.0.0.1:{port}"]
                time.sleep(0.1)
    finally:
        server.terminate()
        server.wait()
        server.stderr.close()
    return [] if b"<title>Primjeri</title>" in body else [f"{command}: served {body[:80]!r}"]


def main():
    source, build, work = sys.argv[1:4]
    source = os.path.abspath(source)
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        shown = readme_commands(f.read())
    table = dict(COMMANDS)
    failures = [f"the README's command {c!r} is run by no test (readme_commands_test.py)"
                for c in shown if c not in table]
    failures += [f"{c!r} is no longer in the README: leave it out of the table"
                 for c in table if c not in shown]
    # The README's Croatian short version shows the same commands.
    with open(os.path.join(source, "docs", "hr.md"), encoding="utf-8") as f:
        failures += [f"docs/hr.md's command {c!r} is not the README's"
                     for c in readme_commands(f.read()) if c not in shown]
    scratch(source, build, work)
    environment = {k: v for k, v in os.environ.items() if not k.startswith("SUITE_")}
    ran = 0
    for command in shown:
        how = table.get(command)
        if how == "serve":
            failures += served_wrong(command, work)
            ran += 1
        if not isinstance(how, tuple):
            continue
        files, status, holds = how
        for path, origin in files:
            shutil.rmtree(os.path.join(work, os.path.dirname(path) or "none"), ignore_errors=True)
            os.makedirs(os.path.join(work, os.path.dirname(path) or "."), exist_ok=True)
            shutil.copy(os.path.join(source, origin), os.path.join(work, path))
        run = subprocess.run(["bash", "-c", command], cwd=work, capture_output=True, text=True,
                             env=environment, check=False)
        ran += 1
        if run.returncode != status or holds not in run.stdout:
            failures.append(f"{command}: exit status {run.returncode} (expected {status}), "
                            f"output {run.stdout[-600:]!r}, error {run.stderr[-600:]!r}")
    return report(failures, f"the README's commands: {len(shown)}, {ran} run here")


if __name__ == "__main__":
    sys.exit(main())
