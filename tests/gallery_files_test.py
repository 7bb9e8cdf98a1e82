#!/usr/bin/env python3
"""The gallery's files as the writer writes them, read without a browser:
the everyday run's share of the gallery (the pages in Chromium run in the
wasm preset). The writer is run four times, side by side:
  - highlighted and stepped: Pygments stood in for by a script
    (gallery_fixtures/pygmentize), the page scripts, a build for
    WebAssembly of every program but prime_by_divisors, and its build for
    GDB only, so that its page has a stepper and no Run panel;
  - plain and checked: plain sources, every program's build for
    WebAssembly, the Check panel's compiler and Binaryen;
  - twice with a stand-in for prime_by_trial that differs from its cases,
    in its output, then in its exit status: the writer must stop and name
    the case;
  - once for each input its command line names (the page scripts,
    pygmentize, the folders of the programs, the compiler, Binaryen, the
    traced programs) given where it is not: it must stop before it writes
    a file, naming what is missing.
Stand-ins for the scripts, the builds for WebAssembly and the compiler
are a few bytes each; the runs are the programs' own. Against the case
tables (tables_json, the harness's own transcripts):
  - the index: the count in words, each topic once with its programs in
    order, each program with the first paragraph of its opening comment;
  - each page: its title, topic, lesson (an indented block of the
    comment as it stands), previous and next in the order of the index;
    the plain source with its line numbers and their anchors (#L-N), the
    highlighted one without the spans of names, punctuation and blanks;
  - its runs: every quick case once, the sample open and the rest folded,
    the prompt, typed input, end of input and output as the harness's
    transcript sets them out, the exit status, standard error exactly for
    a failed read;
  - the panels' data- attributes the page scripts read, the scripts each
    page loads, and each program's build as a JavaScript string that
    holds its bytes;
  - the trace (GDB, when its build is given): every step a line of the
    source in main, the output so far growing to the sample's whole
    output, a 304-step run kept whole, and a variable whose declaration
    is about to run not yet set.

usage: gallery_files_test.py WRITER TABLES_JSON BIN_DIR FIXTURES OUTPUT_DIR [TRACED_DIR]
"""
import concurrent.futures
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys

from browser import as_shown, load_tables, native_environment, reads_input, report

# The program whose page is stepped and has no Run panel.
STEPPED = "prime_by_divisors"

# The stand-ins' build for WebAssembly: every byte a JavaScript string
# must escape or keep.
BUILD = '// {name}\nvar text = "a \\"quoted\\" back\\\\slash";\t\x01\x7f\u00e9 end\n'

# What the page keeps of what the stand-in for Pygments prints for a
# source (gallery_fixtures/pygmentize): the spans of names, punctuation and
# blanks (n, p, w) go, their text stays; every other span stays, a
# two-letter class beginning with n too.
HIGHLIGHTED_KEPT = ('<div class="highlight"><pre><span class="k">int</span> '
                    '<span class="nf">main</span>() n<span class="o">=</span>'
                    '<span class="mi">1</span><span class="c1">// FILE</span></pre></div>\n')

# Steps of the stepped program's sample at which a variable's
# declaration is about to run: (line, variable), shown as not yet set.
NOT_YET_SET = [(21, "divisors"), (26, "d")]

# A page read by html.parser into elements and text: enough of a DOM for
# the checks below (no scripts run, no style applies).
VOID = {"input", "meta", "link", "br", "img"}


class Element:
    def __init__(self, tag, attrs):
        self.tag, self.attrs, self.children = tag, dict(attrs), []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def classes(self):
        return self.attrs.get("class", "").split()

    def matching(self, tag=None, cls=None, **attrs):
        """The elements inside, in document order, that match."""
        for c in self.children:
            if isinstance(c, Element):
                if ((tag is None or c.tag == tag) and (cls is None or cls in c.classes()) and
                        all(c.attrs.get(k.replace("_", "-")) == v for k, v in attrs.items())):
                    yield c
                yield from c.matching(tag, cls, **attrs)

    def all(self, tag=None, cls=None, **attrs):
        return list(self.matching(tag, cls, **attrs))

    def one(self, tag=None, cls=None, **attrs):
        return next(self.matching(tag, cls, **attrs), None)


class Tree(html.parser.HTMLParser):
    def __init__(self, markup):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document", [])
        self.open = [self.root]
        self.feed(markup)
        self.close()

    def handle_starttag(self, tag, attrs):
        element = Element(tag, attrs)
        self.open[-1].children.append(element)
        if tag not in VOID:
            self.open.append(element)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        while len(self.open) > 1 and self.open.pop().tag != tag:
            pass

    def handle_data(self, data):
        self.open[-1].children.append(data)


def parsed(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return Tree(f.read()).root


def lesson_of(source, program):
    """The opening comment: its first paragraph without the program's
    name, and the rest."""
    lines = []
    for line in source.split("\n"):
        if not line.startswith("//"):
            break
        lines.append(line[3:])
    first = lines.index("") if "" in lines else len(lines)
    line = " ".join(lines[:first])
    if line.startswith(program + ": "):
        line = line[len(program) + 2:]
    return line, lines[first:]


def in_words(n):
    """A count below a hundred in words, capitalised: "Twenty-eight"."""
    ones = ("zero one two three four five six seven eight nine ten eleven twelve thirteen "
            "fourteen fifteen sixteen seventeen eighteen nineteen").split()
    tens = "- - twenty thirty forty fifty sixty seventy eighty ninety".split()
    words = ones[n] if n < 20 else tens[n // 10] + (f"-{ones[n % 10]}" if n % 10 else "")
    return words.capitalize()


# --- The stand-ins and the three writes ---------------------------------


def given_folders(root, traced_dir, tables):
    """The stand-ins for the writer's options, in root."""
    shutil.rmtree(root, ignore_errors=True)
    wasm, wasm_all = os.path.join(root, "wasm"), os.path.join(root, "wasm-all")
    for folder in (wasm, wasm_all):
        os.makedirs(folder)
        with open(os.path.join(folder, "judge.js"), "w") as f:
            f.write("// the judge\n")
        for table in tables:
            if folder == wasm and table["program"] == STEPPED:
                continue
            with open(os.path.join(folder, table["program"] + ".js"), "w", encoding="utf-8") as f:
                f.write(BUILD.format(name=table["program"]))
    compiler, binaryen = os.path.join(root, "compiler"), os.path.join(root, "binaryen")
    os.makedirs(compiler)
    os.makedirs(binaryen)
    for path, text in [(os.path.join(compiler, "bundle.js"), "// the compiler\n"),
                       (os.path.join(compiler, "clang.wasm"), "\0asm"),
                       (os.path.join(binaryen, "index.js.gz"), "// binaryen\n"),
                       (os.path.join(binaryen, "LICENSE"), "Apache-2.0\n"),
                       (os.path.join(root, "gallery.js"), "// the page scripts\n"),
                       # bundled beside gallery.js, as the build bundles it
                       (os.path.join(root, "offline.js"), "// the service worker's line\n")]:
        with open(path, "w") as f:
            f.write(text)
    traced = os.path.join(root, "traced")
    os.makedirs(traced)
    if traced_dir:
        os.symlink(os.path.abspath(os.path.join(traced_dir, STEPPED)),
                   os.path.join(traced, STEPPED))
    return {"wasm": wasm, "wasm_all": wasm_all, "compiler": compiler, "binaryen": binaryen,
            "scripts": os.path.join(root, "gallery.js"), "traced": traced}


def write(writer, folder, options, environment=None):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return subprocess.run([writer, folder, *options], capture_output=True, text=True,
                          env=environment or native_environment())


# A program's stand-in that differs from its cases, in one way each: the
# writer must stop. (name, script; REAL is the program's own build)
STAND_INS = [
    ("output_differs_status_kept", '"$REAL"\nstatus=$?\nprintf .\nexit $status\n'),
    ("status_differs_output_kept", '"$REAL"\nexit 3\n'),
]
STAND_IN_PROGRAM = "prime_by_trial"


def stand_in_wrong(writer, bin_dir, root, row):
    name, script = row
    bin_dir = os.path.abspath(bin_dir)
    programs = os.path.join(root, "bin-" + name)
    shutil.rmtree(programs, ignore_errors=True)
    os.makedirs(programs)
    for entry in os.listdir(bin_dir):
        if entry != STAND_IN_PROGRAM:
            os.symlink(os.path.join(bin_dir, entry), os.path.join(programs, entry))
    with open(os.path.join(programs, STAND_IN_PROGRAM), "w") as f:
        f.write(f"#!/bin/sh\nREAL={os.path.join(bin_dir, STAND_IN_PROGRAM)}\n{script}")
    os.chmod(os.path.join(programs, STAND_IN_PROGRAM), 0o755)
    environment = dict(native_environment(), SUITE_BIN_DIR=programs)
    run = write(writer, os.path.join(root, "gallery-" + name), [], environment)
    if run.returncode != 1 or not run.stderr.startswith(f"gallery: {STAND_IN_PROGRAM}, case "):
        return [f"stand-in {name}: the writer ended with {run.returncode}, "
                f"saying {run.stderr[:300]!r}; expected it to stop at the case"]
    return []


# An input the command line names that is not there stops the writer
# before it writes a page, naming what is missing. (option, the folder
# given in root, or None for a file of root, the file named)
MISSING_INPUTS = [
    ("--scripts", None, "no-gallery.js"),
    ("--pygmentize", None, "no-pygmentize"),
    ("--programs", "compiler", "judge.js"),
    ("--compiler", "binaryen", "bundle.js"),
    ("--binaryen", "compiler", "index.js.gz"),
    ("--traced", None, "no-traced"),
]


def missing_input_wrong(writer, root, row):
    option, folder, name = row
    given = os.path.join(root, folder) if folder else os.path.join(root, name)
    missing = os.path.join(given, name) if folder else given
    out = os.path.join(root, "gallery-missing" + option)
    run = write(writer, out, [option, given])
    said = f"gallery: {option} {given}: no such file"
    if run.returncode != 1 or not run.stderr.startswith(said) or missing not in run.stderr:
        return [f"{option} without {missing}: the writer ended with {run.returncode}, "
                f"saying {run.stderr[:300]!r}; expected it to stop naming it"]
    if os.listdir(out):
        return [f"{option} without {missing}: the writer wrote {sorted(os.listdir(out))[:5]}"]
    return []


# --- What the pages hold ------------------------------------------------


def index_wrong(folder, tables, lessons):
    index = parsed(folder, "index.html")
    wrong = []
    words = index.one("main").all("p")[0].text()
    if not words.startswith(in_words(len(tables)) + " small console programs"):
        wrong.append(f"index.html: the count reads {words[:40]!r} for {len(tables)} programs")
    folders = []
    for table in tables:
        folder_of = table["topic"]
        if not folders or folders[-1] != folder_of:
            folders.append(folder_of)
    headings = [h.attrs.get("id") for h in index.all("h2")]
    if headings != folders:
        wrong.append(f"index.html: the topics are {headings}, expected {folders}")
    rows = [(tr.one("a").attrs.get("href"), tr.all("td")[1].text())
            for t in index.all("table", "programs") for tr in t.all("tr")]
    expected = [(t["program"] + ".html", lessons[t["program"]][0]) for t in tables]
    wrong += [f"index.html: row {got}, expected {want}" for got, want in zip(rows, expected)
              if got != want]
    if len(rows) != len(expected):
        wrong.append(f"index.html: {len(rows)} programs listed, expected {len(expected)}")
    return wrong, {h.attrs.get("id"): h.text() for h in index.all("h2")}


def lesson_wrong(page, lesson):
    line, rest = lesson
    wrong = []
    shown = page.one("p", "lesson")
    if shown is None or shown.text() != line:
        wrong.append(f"the lesson reads {shown.text() if shown else None!r}, expected {line!r}")
    about = page.one("div", "about")
    blocks = [] if about is None else about.all("pre")
    indented = "\n".join(l for l in rest if l.startswith("  "))
    if "\n".join(b.text().rstrip("\n") for b in blocks) != indented:
        wrong.append(f"the preformatted blocks are {[b.text() for b in blocks]}, "
                     f"expected the indented lines {indented!r}")
    words = " ".join(l for l in rest if not l.startswith("  ")).split()
    paragraphs = [] if about is None else about.all("p")
    if " ".join(p.text() for p in paragraphs).split() != words:
        wrong.append("the paragraphs of the lesson are not those of the opening comment")
    return wrong


def place_wrong(page, tables, i, topics):
    wrong = []
    expected = [tables[i - 1]["program"] + ".html" if i > 0 else None,
                tables[i + 1]["program"] + ".html" if i + 1 < len(tables) else None]
    nav = page.one("nav", "pages")
    got = [None, None]
    for a in nav.all("a") if nav else []:
        got[0 if a.attrs.get("rel") == "prev" else 1] = a.attrs.get("href")
    if got != expected:
        wrong.append(f"previous and next are {got}, expected {expected}")
    folder = tables[i]["topic"]
    crumb = page.one("header").all("a")[1]
    if crumb.attrs.get("href") != "index.html#" + folder or crumb.text() != topics.get(folder):
        wrong.append(f"the breadcrumb's topic is {crumb.text()!r} at {crumb.attrs.get('href')}")
    return wrong


def plain_source_wrong(page, source):
    lines = source.rstrip("\n").split("\n")
    numbers = [(a.attrs.get("href"), a.text()) for a in page.one("td", "linenos").all("a")]
    expected = [(f"#L-{n}", str(n)) for n in range(1, len(lines) + 1)]
    wrong = []
    if numbers != expected:
        wrong.append(f"the line numbers begin {numbers[:2]}, expected {expected[:2]}")
    code = page.one("td", "code").one("code")
    anchors = [a.attrs.get("id") for a in code.all("a")]
    if anchors != [f"L-{n}" for n in range(1, len(lines) + 1)]:
        wrong.append(f"the lines' anchors begin {anchors[:2]}")
    if code.text().rstrip("\n") != "\n".join(lines):
        wrong.append("the source is not shown whole")
    return wrong


def transcript_of(terminal):
    """A run's terminal as the harness's transcript: (part, text) in order."""
    parts = []
    for child in terminal.children:
        if isinstance(child, Element) and child.tag == "kbd":
            parts.append(("typed", child.text()))
        elif isinstance(child, Element) and "out" in child.classes():
            parts.append(("out", child.text()))
        elif isinstance(child, Element) and "eof" in child.classes():
            parts.append(("end_of_input", child.text()))
    return parts


def runs_wrong(page, table):
    wrong = []
    quick = [c for c in table["cases"] if not c["slow"]]
    runs = page.all("section", "run")
    ids = [run.attrs.get("id") for run in runs]
    if ids != ["case-" + c["name"] for c in quick]:
        return [f"the runs are {ids}, expected the quick cases"]
    for i, (case, run) in enumerate(zip(quick, runs)):
        what = f"case {case['name']}: "
        folded = run.one("details") is not None
        if folded != (i > 0):
            wrong.append(what + ("folded" if folded else "stands open"))
        if (run.one("small") is not None) != (i == 0):
            wrong.append(what + "the mark of the sample run is wrong")
        shown = case["transcript"]
        expected = [(part, as_shown(shown[key])) for part, key in
                    [("out", "before"), ("typed", "typed"), ("end_of_input", "end_of_input"),
                     ("out", "after")] if shown[key]]
        got = transcript_of(run.one("pre", "terminal"))
        if got != expected:
            wrong.append(what + f"the terminal holds {got}, expected {expected}")
        ends = [p.text() for p in run.all("p", "end")]
        if not ends or ends[0] != f"exit status {case['status']}":
            wrong.append(what + f"the status reads {ends[:1]}")
        has_stderr = run.one("pre", "stderr") is not None
        if has_stderr != (case["status"] != 0):
            wrong.append(what + "standard error is " + ("shown" if has_stderr else "not shown"))
    return wrong


def panels_wrong(page, table, run, check, step):
    """The panels a page has, and the data- attributes its scripts read."""
    program = table["program"]
    reads = "true" if reads_input(table) else "false"
    expected = {
        "run-it": run and {"data-program": program, "data-prompt": table["prompt"],
                           "data-reads": reads, "data-output-cap": str(1 << 20),
                           "data-time-limit-ms": "10000",
                           "data-runs-own": "true" if check else "false"},
        "check-it": check and {"data-program": program, "data-file": program + ".cpp",
                               "data-prompt": table["prompt"], "data-reads": reads,
                               "data-time-limit-ms": "10000"},
        "step-it": step and {"data-pane": "Step", "data-trace": f"traces/{program}.js"},
    }
    wrong = []
    for pane, attributes in expected.items():
        section = page.one("section", id=pane)
        if bool(attributes) != (section is not None):
            wrong.append(f"#{pane} is " + ("there" if section is not None else "missing"))
        elif attributes:
            got = {k: section.attrs.get(k) for k in attributes}
            if got != attributes:
                wrong.append(f"#{pane} has {got}, expected {attributes}")
    # The program's build and its trace are loaded by the scripts, when
    # needed (the Run pane, the Step pane), not by the page.
    scripts = [s.attrs.get("src") for s in page.all("script")]
    expected_scripts = ["languages.js", "gallery.js", "offline.js"] if run or check or step else []
    if scripts != expected_scripts:
        wrong.append(f"the page loads {scripts}, expected {expected_scripts}")
    return wrong


def js_string_value(literal):
    """A JavaScript string literal's text (the escapes the writer uses)."""
    assert literal[0] == literal[-1] == '"', literal[:20]
    return re.sub(r'\\(x[0-9a-fA-F]{2}|.)',
                  lambda m: chr(int(m[1][1:], 16)) if m[1][0] == "x" and len(m[1]) == 3 else m[1],
                  literal[1:-1], flags=re.S)


def build_wrong(folder, program):
    with open(os.path.join(folder, "programs", program + ".js"), encoding="utf-8") as f:
        script = f.read()
    m = re.search(r'^var programCode = (".*");$', script, re.M | re.S)
    if m is None:
        return [f"programs/{program}.js: no programCode"]
    if js_string_value(m[1]) != BUILD.format(name=program):
        return [f"programs/{program}.js: programCode is not the build's text: {m[1][:80]!r}"]
    return []


def trace_wrong(folder, table, source):
    """The stepped program's trace of its sample run."""
    path = os.path.join(folder, "traces", table["program"] + ".js")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    prefix = "var traceData = "
    if not text.startswith(prefix) or not text.endswith(";\n"):
        return [f"{path}: not a script that sets traceData"]
    trace = json.loads(text[len(prefix):-2])
    sample = table["cases"][0]
    steps, wrong = trace["steps"], []
    if trace["output"] != sample["output"]:
        wrong.append(f"the trace's output is {trace['output']!r}, expected the sample's "
                     f"{sample['output']!r}")
    if trace["beyond"] != 0 or not 100 < len(steps) <= 1000:
        wrong.append(f"{len(steps)} steps and {trace['beyond']} beyond: a run of 304 steps "
                     f"is kept whole")
    lines = source.count("\n")
    before = ""
    for n, step in enumerate(steps):
        if not 1 <= step["line"] <= lines or step["function"] != "main":
            wrong.append(f"step {n}: line {step['line']} of {step['function']}")
        if not step["output"].startswith(before) or not sample["output"].startswith(step["output"]):
            wrong.append(f"step {n}: the output so far is {step['output']!r}")
        before = step["output"]
    for line, name in NOT_YET_SET:
        at = next((s for s in steps if s["line"] == line), None)
        shown = None if at is None else next(
            (v for v in at["variables"] if v["name"] == name), None)
        if shown is None or "value" in shown:
            wrong.append(f"at line {line}, {name} is {shown}: not yet set")
    return wrong


def service_worker_list(text, name):
    """A list of file names that sw.js's GALLERY gives under name."""
    m = re.search(name + r": (\[[^\]]*\])", text)
    return json.loads(m[1]) if m else None


def service_worker_wrong(folder, checked):
    """sw.js: what it keeps is every file of the gallery, the pages' at
    once and the compiler's and Binaryen's after their first use; the Check
    panel says the sizes of what it fetches as they are on disk."""
    path = os.path.join(folder, "sw.js")
    if not os.path.exists(path):
        return [f"{folder}: no sw.js"]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lists = {name: service_worker_list(text, name) for name in ["pages", "compiler", "binaryen"]}
    if None in lists.values() or not re.search(r'version: "[0-9a-f]{16}"', text):
        return [f"sw.js: no version, or no list of pages or tools: {text[:300]!r}"]
    written = sorted(os.path.relpath(os.path.join(d, n), folder)
                     for d, _, names in os.walk(folder) for n in names)
    wrong = []
    if sorted(sum(lists.values(), [])) != [n for n in written if n != "sw.js"]:
        wrong.append(f"sw.js keeps {sum(lists.values(), [])}, the gallery holds {written}")
    compiler = [n for n in written if n.startswith("compiler/")]
    if lists["compiler"] != compiler or lists["binaryen"] != (
            ["binaryen/index.js.gz"] if checked else []):
        wrong.append(f"sw.js keeps the tools {lists['compiler']} and {lists['binaryen']} "
                     "after their first use")
    for needed in ["index.html", "index.hr.html", "greeting.hr.html", "gallery.js", "offline.js",
                   "languages.js", "gallery.css"]:
        if needed not in lists["pages"]:
            wrong.append(f"sw.js does not keep {needed} at once")
    if checked:
        page = parsed(folder, "greeting.html")
        panel = page.one("section", id="check-it")
        size = sum(os.path.getsize(os.path.join(folder, n)) for n in compiler)
        binaryen = os.path.getsize(os.path.join(folder, "binaryen", "index.js.gz"))
        said = {k: panel.attrs.get(k) for k in ["data-compiler-bytes", "data-binaryen-bytes"]}
        if said != {"data-compiler-bytes": str(size), "data-binaryen-bytes": str(binaryen)}:
            wrong.append(f"the Check panel says {said}: the compiler is {size} bytes, "
                         f"Binaryen {binaryen}")
        shown = panel.one("span", "compiler-size")
        if shown is None or shown.text() != f"{size / 1e6:.1f} MB":
            wrong.append(f"the Check panel says the compiler is "
                         f"{shown.text() if shown else None}, not {size / 1e6:.1f} MB")
    return [f"{os.path.basename(folder)}: {w}" for w in wrong]


def languages_wrong(folder, base, panels):
    """A page (BASE: "index" or a program) in each language: BASE.html in
    English, BASE.hr.html in Croatian, each with <html lang>, the links of
    nav.languages to both (its own marked), and its links to the other pages
    of the gallery in its own language."""
    wrong = []
    for language, name in [("en", base + ".html"), ("hr", base + ".hr.html")]:
        if not os.path.exists(os.path.join(folder, name)):
            wrong.append(f"{name}: not written")
            continue
        page = parsed(folder, name)
        html_element = page.one("html")
        if html_element.attrs.get("lang") != language:
            wrong.append(f"{name}: <html lang={html_element.attrs.get('lang')!r}>")
        nav = page.one("nav", cls="languages")
        links = [(a.attrs.get("hreflang"), a.attrs.get("href"), "aria-current" in a.attrs)
                 for a in (nav.all("a") if nav else [])]
        expected = [("en", base + ".html", language == "en"),
                    ("hr", base + ".hr.html", language == "hr")]
        if links != expected:
            wrong.append(f"{name}: the languages' links are {links}, expected {expected}")
        suffix = ".hr.html" if language == "hr" else ".html"
        for a in page.all("a"):
            href = a.attrs.get("href", "")
            target = href.split("#")[0]
            if (a.attrs.get("hreflang") or "/" in target or not target.endswith(".html")):
                continue
            if not target.endswith(suffix) or (language == "en" and target.endswith(".hr.html")):
                wrong.append(f"{name}: a link to {href} from a page in {language}")
        tabs = [section.attrs.get("data-tab") for section in page.all("section")
                if "pane" in section.attrs.get("class", "").split()]
        if panels and language == "en" and tabs != [p for p in ["Run", "Check", "Step"]
                                                   if p in panels]:
            wrong.append(f"{name}: the panes' tabs are {tabs}")
        if panels and language == "hr" and any(t in ("Run", "Check", "Step") for t in tabs):
            wrong.append(f"{name}: the panes' tabs are {tabs}, in English")
    return wrong


def gallery_wrong(folder, tables, lessons, highlighted, checked, step_traced):
    failures, topics = index_wrong(folder, tables, lessons)
    for i, table in enumerate(tables):
        program = table["program"]
        page = parsed(folder, program + ".html")
        with open(table["source"], encoding="utf-8") as f:
            source = f.read()
        wrong = [] if page.one("title").text() == program else ["the title"]
        wrong += lesson_wrong(page, lessons[program])
        wrong += place_wrong(page, tables, i, topics)
        if highlighted:
            with open(os.path.join(folder, program + ".html"), encoding="utf-8") as f:
                if HIGHLIGHTED_KEPT.replace("FILE", program + ".cpp") not in f.read():
                    wrong.append("the highlighted source is not Pygments' without the spans "
                                 "of names, punctuation and blanks")
        else:
            wrong += plain_source_wrong(page, source)
        wrong += runs_wrong(page, table)
        stepped = program == STEPPED and not checked and step_traced
        run_here = checked or program != STEPPED
        wrong += panels_wrong(page, table, run_here, checked, stepped)
        if run_here:
            wrong += build_wrong(folder, program)
        if stepped:
            wrong += trace_wrong(folder, table, source)
        failures += [f"{os.path.basename(folder)}/{program}.html: {w}" for w in wrong]
        panels = [p for p, here in [("Run", run_here), ("Check", checked), ("Step", stepped)]
                  if here]
        failures += [f"{os.path.basename(folder)}/{w}"
                     for w in languages_wrong(folder, program, panels)]
    failures += [f"{os.path.basename(folder)}/{w}" for w in languages_wrong(folder, "index", [])]
    return failures + service_worker_wrong(folder, checked)


def main():
    writer, tables_json, bin_dir, fixtures, root = sys.argv[1:6]
    traced_dir = sys.argv[6] if len(sys.argv) > 6 else ""
    tables = load_tables(tables_json)
    lessons = {}
    for table in tables:
        with open(table["source"], encoding="utf-8") as f:
            lessons[table["program"]] = lesson_of(f.read(), table["program"])
    given = given_folders(root, traced_dir, tables)
    stepped_folder = os.path.join(root, "gallery-stepped")
    checked_folder = os.path.join(root, "gallery-checked")
    stepped_options = ["--pygmentize", os.path.join(fixtures, "pygmentize"),
                       "--scripts", given["scripts"], "--programs", given["wasm"],
                       "--traced", given["traced"]]
    checked_options = ["--scripts", given["scripts"], "--programs", given["wasm_all"],
                       "--compiler", given["compiler"], "--binaryen", given["binaryen"]]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        stepped = pool.submit(write, writer, stepped_folder, stepped_options)
        checked = pool.submit(write, writer, checked_folder, checked_options)
        stand_ins = [pool.submit(stand_in_wrong, writer, bin_dir, root, row) for row in STAND_INS]
        stand_ins += [pool.submit(missing_input_wrong, writer, root, row)
                      for row in MISSING_INPUTS]
        # Each gallery is read once it is written: the stepped one waits for GDB.
        for folder, run, highlighted in [(checked_folder, checked, False),
                                         (stepped_folder, stepped, True)]:
            result = run.result()
            if result.returncode != 0:
                failures.append(f"{folder}: the writer ended with {result.returncode}: "
                                f"{result.stderr[-500:]}")
                continue
            failures += gallery_wrong(folder, tables, lessons, highlighted, not highlighted,
                                      bool(traced_dir))
        for part in stand_ins:
            failures += part.result()

    style = os.path.join(stepped_folder, "gallery.css")
    with open(style, encoding="utf-8") if os.path.exists(style) else open(os.devnull) as f:
        if not f.read().endswith("#source .k { font-weight: bold }\n"):
            failures.append("gallery.css: no highlighting style from Pygments")
    for name in ["compiler/bundle.js", "compiler/clang.wasm", "binaryen/index.js.gz",
                 "binaryen/LICENSE", "compile-worker.js", "wasi-run.js", "judge.js"]:
        if not os.path.exists(os.path.join(checked_folder, name)):
            failures.append(f"{checked_folder}: no {name}")
    cases = sum(1 for t in tables for c in t["cases"] if not c["slow"])
    return report(failures, f"gallery's files: 2 galleries of {len(tables) + 1} pages and "
                            f"{cases} runs each, {len(STAND_INS)} stand-ins and "
                            f"{len(MISSING_INPUTS)} missing inputs stopped")


if __name__ == "__main__":
    sys.exit(main())
