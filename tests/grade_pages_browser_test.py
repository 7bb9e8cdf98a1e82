#!/usr/bin/env python3
"""grade's pages for the teacher, in a real browser: a small class (a
correct version, an off-by-one, a missing newline, a compile error, a
version in a folder of its own, and one whose file name and source are
markup) graded once, then index.html and each student's page opened from
disk at a desktop's width and at a phone's:

  - the page is no wider than the screen: the table of students by cases
    scrolls within its own box;
  - a row per student, each linking to a page of their own that exists;
  - nothing a student wrote became markup: no element of a student's
    name or source (an img, a script, a b) is in any page, and the
    markup-named student's name is there as text.

usage: grade_pages_browser_test.py GRADE CLASS_DIR OUTPUT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

from browser import browser_session, native_environment, report

STUDENTS = ["correct.cpp", "off_by_one.cpp", "missing_newline.cpp", "compile_error.cpp",
            "folder_student", "<img src=x onerror=alert(1)>.c"]
MARKUP_NAME = "<img src=x onerror=alert(1)>"

# What a page shows: how wide it is and its table's box, its rows' links,
# and the elements no page of grade's holds unless a student's text
# became markup.
LOOK = """
const table = document.querySelector('table');
let box = table;
while (box && box !== document.body && getComputedStyle(box).overflowX === 'visible') {
  box = box.parentElement;
}
return {
  pageWidth: document.documentElement.scrollWidth, screen: innerWidth,
  tableWidth: table ? table.scrollWidth : 0,
  boxScrolls: !!box && box !== document.body && box.clientWidth <= innerWidth,
  links: Array.from(document.querySelectorAll('a[href]')).map((a) => a.getAttribute('href')),
  foreign: document.querySelectorAll('img, b, script').length,
  text: document.body.innerText,
};
"""


def index_wrong(look, size):
    wrong = []
    if look["pageWidth"] > look["screen"]:
        wrong.append(f"at {size} the page is {look['pageWidth']} px wide")
    if look["tableWidth"] > look["screen"] and not look["boxScrolls"]:
        wrong.append(f"at {size} the table ({look['tableWidth']} px) does not scroll in a box")
    if look["foreign"]:
        wrong.append(f"at {size} {look['foreign']} elements of a student's text")
    return wrong


def main():
    grade, class_dir, folder = sys.argv[1:4]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with tempfile.TemporaryDirectory(prefix="grade-class-") as scratch:
        students = os.path.join(scratch, "class")
        os.makedirs(students)
        for name in STUDENTS:
            source = os.path.join(class_dir, name)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(students, name))
            else:
                shutil.copy(source, students)
        run = subprocess.run([grade, "--no-sanitize", "--out", folder, "prime_by_trial", students],
                             capture_output=True, text=True, env=native_environment(),
                             stdin=subprocess.DEVNULL, check=False)
    if run.returncode != 1 or not os.path.exists(os.path.join(folder, "index.html")):
        return report([f"grade ended with {run.returncode}: {run.stdout}{run.stderr}"],
                      "grade's pages")
    failures = []
    index = "file://" + os.path.abspath(folder) + "/index.html"
    for width in (None, 390):
        with browser_session(width) as browser:
            if width is None:
                browser.call("POST", f"/session/{browser.session}/window/rect",
                             {"width": 1280, "height": 900})
            browser.open(index)
            look = browser.execute(LOOK)
            size = f"{look['screen']} px"
            failures += [f"index.html: {w}" for w in index_wrong(look, size)]
            if MARKUP_NAME not in look["text"]:
                failures.append(f"index.html at {size}: the name {MARKUP_NAME!r} is not shown")
            pages = sorted({link for link in look["links"]
                            if link.startswith("students/") and link.endswith(".html")})
            if len(pages) != len(STUDENTS):
                failures.append(f"index.html: {len(pages)} students' pages linked: {pages}")
            for link in pages:
                if not os.path.exists(os.path.join(folder, link)):
                    failures.append(f"index.html links to {link}, which is not there")
                    continue
                browser.open("file://" + os.path.abspath(folder) + "/" + link)
                student = browser.execute(LOOK)
                failures += [f"{link}: {w}" for w in index_wrong(student, size)
                             if "table" not in w]
    return report(failures, f"grade's pages: {len(STUDENTS)} students at two widths")


if __name__ == "__main__":
    sys.exit(main())
