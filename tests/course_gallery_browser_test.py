#!/usr/bin/env python3
"""A teacher's course in the gallery, as a teacher makes it: a build of the
README's example course (cmake -S . -B BUILD -DSUITE_COURSE=DIR, then the
gallery target), served on 127.0.0.1 and checked in Chromium:

  - the index lists the course's one exercise, and its page has its Check
    panel;
  - the page compiles the course's C reference as C unless told
    otherwise (its language is the reference's);
  - the Check panel on the reference passes every case; on a C version
    that takes an odd number's remainder for 1, and on the reference
    written as C++, each case gets the status and the kind that check
    --course gives natively (--no-sanitize: the sanitizers are not in the
    page).

usage: course_gallery_browser_test.py SOURCE_DIR CHECK COURSE_DIR BUILD_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

from browser import SKIP, browser_session, native_environment, report, served, wasm_target_or_skip

CHECK = """
const [source, language, done] = arguments;
suite.check(source, language).then(done, (e) => done('the check failed: ' + e));
"""


def kinds(results):
    return {t["name"]: (t["status"], t.get("summary")) for t in results["tests"]}


def native(check, course, source):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, source[0])
        with open(path, "w", encoding="utf-8") as f:
            f.write(source[1])
        results = os.path.join(folder, "results.json")
        subprocess.run([check, "--course", course, "--no-sanitize", "--json", results, "parity",
                        path], capture_output=True, check=False)
        with open(results, encoding="utf-8") as f:
            return kinds(json.load(f))


def main():
    source_dir, check, course, build = sys.argv[1:5]
    if not wasm_target_or_skip():
        return SKIP
    if not os.path.exists(os.path.join(source_dir, "node_modules/@yowasp/clang/gen/bundle.js")):
        print("skipped: no compiler for the Check panel (npm ci installs it)")
        return SKIP
    env = native_environment()
    subprocess.run(["cmake", "-S", source_dir, "-B", build, f"-DSUITE_COURSE={course}"],
                   check=True, stdout=subprocess.DEVNULL, env=env)
    subprocess.run(["cmake", "--build", build, "--target", "gallery", "-j", "2"], check=True,
                   stdout=subprocess.DEVNULL, env=env)
    gallery = os.path.join(build, "gallery")

    with open(os.path.join(course, "integers/parity/parity.c"), encoding="utf-8") as f:
        reference = f.read()
    versions = [
        ("moj.c", reference.replace("n % 2 == 0", "n % 2 != 1")),
        ("moj.cpp", reference.replace("<stdio.h>", "<cstdio>")),
    ]
    failures = []
    with open(os.path.join(gallery, "index.html"), encoding="utf-8") as f:
        index = f.read()
    if 'href="parity.html"' not in index or "Integer exercises" not in index:
        failures.append("index.html does not list the course's exercise under its topic")
    with served(gallery) as origin, browser_session() as browser:
        browser.call("POST", f"/session/{browser.session}/timeouts", {"script": 240000})
        browser.open(f"{origin}/parity.html")
        if browser.execute("return suite.language") != "c":
            failures.append("the page of a C exercise does not compile as C")
        results = browser.execute_async(CHECK, reference, "c")
        if not isinstance(results, dict) or results.get("status") != "pass":
            failures.append(f"the reference does not pass in the page: {results}")
        for name, text in versions:
            expected = native(check, course, (name, text))
            browser.open(f"{origin}/parity.html")
            results = browser.execute_async(CHECK, text, "c" if name.endswith(".c") else "c++")
            if not isinstance(results, dict):
                failures.append(f"{name}: {results}")
                continue
            got = kinds(results)
            if got != expected:
                failures.append(f"{name}: check and the page differ: check {expected}, page {got}")
        if not any(status == "fail" for status, _ in native(check, course, versions[0]).values()):
            failures.append("the faulty version passes natively: the test shows nothing")
    return report(failures, "a teacher's course in the gallery: the reference and 2 versions")


if __name__ == "__main__":
    sys.exit(main())
