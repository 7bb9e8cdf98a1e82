#!/usr/bin/env python3
"""A mutation campaign over the harness and the tools: does the everyday
run notice a slip?

    tools/mutate.py [--list] [--only NAME...]

Each mutant below changes one piece of text in one file of harness/ or
tools/, a slip a developer could make in an afternoon. For each, in a
clone of the committed tree (build/mutate/tree), the script applies it,
builds the dev preset there and runs the everyday tests
(ctest --preset quick, or the preset the mutant names), stopping at the
first failure, then restores the file. A mutant is killed when a test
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

# (name, file, old text, new text, test preset, equivalent?)
MUTANTS = [
    # The six slips that passed every test before the tables of judgement.
    ("status_compared_only_for_failures", "harness/verdict.cpp",
     "if (run.status != c.status) {", "if (c.status != 0 && run.status != c.status) {", "quick", False),
    ("no_output_never_said", "harness/visible_text.cpp",
     "if (actual.empty())", "if (actual.empty() && expected.empty())", "quick", False),
    ("caret_one_column_right", "harness/visible_text.cpp",
     "std::string(2 + 16 + caret, ' ')", "std::string(2 + 16 + caret + 1, ' ')", "quick", False),
    ("typed_input_lost", "harness/transcript.cpp",
     'html += "<kbd>" + terminal_text(shown.typed) + "</kbd>";', "html += \"<kbd></kbd>\";", "quick", False),
    ("typed_input_before_prompt", "harness/transcript.cpp",
     "return {std::string(prompt), std::string(input),", "return {\"\", std::string(input) + std::string(prompt),",
     "quick", False),
    ("blanks_not_wrapped", "harness/transcript.cpp", "if (ch == ' ') {", "if (ch == '\\x01') {", "quick", False),
    ("slow_inverted", "tools/check/check.cpp", "if (options.slow && !slow.empty()) {",
     "if (!options.slow && !slow.empty()) {", "quick", False),
    ("slow_case_gets_the_smaller_limit", "tools/check/runs.cpp",
     "std::max<std::chrono::milliseconds>(run_options.timeout, time_limit(c))",
     "std::min<std::chrono::milliseconds>(run_options.timeout, time_limit(c))",
     "quick", False),
    # The kinds and their order.
    ("missing_and_extra_newline_swapped", "harness/visible_text.cpp",
     'return "a missing newline at the end";', 'return "an extra newline at the end";', "quick", False),
    ("trailing_tabs_not_trailing", "harness/visible_text.cpp",
     "while (!line.empty() && (line.back() == ' ' || line.back() == '\\t'))",
     "while (!line.empty() && line.back() == ' ')", "quick", False),
    ("spacing_only_blanks", "harness/visible_text.cpp",
     "if (std::isspace(static_cast<unsigned char>(ch)) == 0)", "if (ch != ' ')", "quick", False),
    ("windows_line_ends_not_named", "harness/visible_text.cpp",
     'actual.find("\\r\\n") != std::string_view::npos &&', 'actual.find("\\r\\r") != std::string_view::npos &&',
     "quick", False),
    # Equivalent: comparing in upper case finds the same texts equal.
    ("letter_case_by_upper_case", "harness/visible_text.cpp", "std::tolower(", "std::toupper(", "quick", True),
    ("crash_before_sanitizer", "harness/verdict.cpp",
     "if (std::string report = sanitizer_report(run.err); !report.empty())",
     "if (std::string report = sanitizer_report(run.err); !report.empty() && run.signal == 0)", "quick", False),
    ("timeout_reason_ignores_output", "harness/verdict.cpp", "if (run.out == c.output)\n        return \"it had",
     "if (run.out == c.input)\n        return \"it had", "quick", False),
    ("timeout_reason_ignores_input", "harness/verdict.cpp", "if (!run.input_ended)", "if (false)", "quick", False),
    ("status_hint_swapped", "harness/verdict.cpp", '(c.status == 0 ? "): return 0 means success"',
     '(c.status != 0 ? "): return 0 means success"', "quick", False),
    ("checks_line_left_out", "harness/verdict.cpp", "if (!c.checks.empty())", "if (c.checks.empty())", "quick", False),
    # The visible text.
    ("tab_shown_as_blank", "harness/visible_text.cpp", 'return "\\u2192";', 'return "\\u00b7";', "quick", False),
    ("control_byte_three_columns", "harness/visible_text.cpp", "return hex ? 4 : 1;", "return hex ? 3 : 1;", "quick", False),
    ("caret_left_in_a_long_line", "harness/visible_text.cpp", "    std::size_t caret = shown.size();",
     "    std::size_t caret = 0;", "quick", False),
    ("line_number_from_0", "harness/visible_text.cpp",
     '"first difference: output line " + std::to_string(line + 1)',
     '"first difference: output line " + std::to_string(line)', "quick", False),
    ("one_line_of_context", "harness/visible_text.cpp", "i = line >= 2 ? line - 2 : 0", "i = line >= 1 ? line - 1 : 0",
     "quick", False),
    ("no_line_end_unsaid", "harness/visible_text.cpp", "else if (l.back() != '\\n')", "else if (l.back() == '\\r')",
     "quick", False),
    # The runner.
    ("cut_output_called_a_timeout", "harness/process.cpp", "run.timed_out = !run.output_cut;", "run.timed_out = true;",
     "quick", False),
    ("input_end_not_recorded", "harness/process.cpp", "run.input_ended = true;", "run.input_ended = false;",
     "quick", False),
    ("output_not_a_terminal", "harness/suite.cpp", "options.standard_output = StandardOutput::terminal;",
     "options.standard_output = StandardOutput::captured;", "quick", False),
    ("signal_named_wrongly", "harness/run_end.cpp", 'return "segmentation fault: memory',
     'return "bus error: memory', "quick", False),
    ("status_1_with_output_kept", "harness/suite.cpp", "if (run.status == 1 && run.out != prompt)",
     "if (run.status == 1 && run.out.size() < prompt.size())", "quick", False),
    ("two_lines_of_error_accepted", "harness/suite.cpp", "err.find('\\n') == err.size() - 1",
     "err.back() == '\\n'", "quick", False),
    ("windows_line_ends_kept", "harness/process.cpp", "if (options.windows_line_ends) {", "if (false) {",
     "mingw-x64", False),
    ("windows_cr_cases_run", "harness/suite.cpp", "if (windows && input.find_first_of(",
     "if (!windows && input.find_first_of(", "mingw-x64", False),
    ("check_windows_line_ends_kept", "tools/check/check.cpp", "every_run.windows_line_ends = true;", "",
     "mingw-x64", False),
    # check.
    ("repeats_grouped_across_kinds", "tools/check/outcomes.cpp",
     'return o.verdict.kind + "\\n" + difference.substr', 'return difference.substr', "quick", False),
    ("verbose_ignored", "tools/check/outcomes.cpp", "if (verbose)\n            continue;",
     "if (verbose && false)\n            continue;", "quick", False),
    ("failure_exits_0", "tools/check/check.cpp", "return failures(outcomes) == 0 ? 0 : 1;", "return 0;", "quick", False),
    ("compile_error_exits_1", "tools/check/check.cpp", "    if (!submission)\n        return 2;",
     "    if (!submission)\n        return 1;", "quick", False),
    ("no_sanitizer_run", "tools/check/check.cpp", "if (failures(outcomes) == 0 && submission->sanitized",
     "if (failures(outcomes) != 0 && submission->sanitized", "quick", False),
    ("no_sanitize_ignored", "tools/check/check.cpp", "&& !options.no_sanitize)", ")", "quick", False),
    ("extension_case_matters", "tools/check/submission.cpp",
     "std::string ext = in_lower_case(file.extension().string());",
     "std::string ext = file.extension().string();", "quick", False),
    ("missing_file_compiled", "tools/check/submission.cpp", "if (!fs::exists(file, error))", "if (false)",
     "quick", False),
    ("closest_names_by_edits_only", "tools/check/submission.cpp",
     "if (word.find(table.program) != std::string::npos)",
     "if (false)", "quick", False),
    ("c_compiled_as_cpp", "tools/check/submission.cpp", '{compiler, "-x", c ? "c" : "c++"};',
     '{compiler, "-x", "c++"};', "quick", False),
    ("json_output_not_cut", "tools/check/outcomes.hpp", "json_output_most = 500;",
     "json_output_most = 5000;", "quick", False),
    ("json_crash_is_a_fail", "tools/check/outcomes.cpp", "bool error = run.timed_out || run.output_cut || run.signal != 0;",
     "bool error = run.timed_out || run.output_cut;", "quick", False),
    ("json_paths_kept", "tools/check/runs.cpp", "run.err = without_prefixes(run.err, machine_paths);", "",
     "quick", False),
    ("ctrl_c_leaves_the_program", "tools/check/stopping.cpp", "        kill_running_commands();\n", "", "quick", False),
    # The gallery.
    ("stderr_never_shown", "harness/transcript.cpp", "if (!err.empty()) {", "if (false) {", "quick", False),
    ("end_of_input_unmarked", "harness/transcript.cpp", 'input.back() == \'\\n\' ? "" : "[end of input]"',
     '""', "quick", False),
    ("ampersand_not_escaped", "harness/transcript.cpp", 'html += "&amp;";', 'html += "&";', "quick", False),
    # This round's pieces: the flags of a student's build, the templates,
    # the compile failure.
    # Clang is the compiler that takes a loop without side effects to end
    # (GCC keeps it all the same): the Clang build's check tests see it.
    ("finite_loops_assumed", "harness/student_build.hpp", '"-fno-finite-loops"', '"-ffinite-loops"',
     "clang", False),
    ("template_field_not_escaped", "tools/gallery/template.cpp",
     "html += html_escaped(field(tag, scope));", "html += field(tag, scope);", "quick", False),
    ("template_inverted_section_always_shown", "tools/gallery/template.cpp",
     "return *flag == (kind == '#') ? filled(inside, scope) : \"\";",
     "return *flag == (kind == '#') || kind == '^' ? filled(inside, scope) : \"\";", "quick", False),
    ("compile_failure_is_a_fail", "tools/check/outcomes.cpp",
     '{"status", "error"},\n            {"message", cut(messages',
     '{"status", "fail"},\n            {"message", cut(messages', "quick", False),
    # The demonstration and the fuzz campaign's replay.
    ("demo_prompt_left_out", "tools/demo.cpp", 'std::string text = shown.before + shown.typed + shown.after;',
     'std::string text = shown.typed + shown.after;', "quick", False),
    ("replay_long_loop_broken", "tools/fuzz_corpus.cpp", "            long_loops++;\n            continue;",
     "            long_loops++;", "quick", False),
    # The examples of holes in the tools' tests.
    ("usage_error_keeps_the_parsers_status", "tools/check/check.cpp", "return app.exit(e) == 0 ? 0 : 2;",
     "return app.exit(e);", "quick", False),
    ("cc_not_a_source", "tools/check/submission.cpp", 'ext == ".cc" || ', "", "quick", False),
    ("timeout_in_whole_seconds", "tools/check/runs.cpp",
     "static_cast<long long>(options.timeout * 1000)", "static_cast<long long>(options.timeout) * 1000",
     "quick", False),
    ("expected_status_from_the_run", "tools/check/outcomes.cpp", '{"expected_exit_status", c.status}',
     '{"expected_exit_status", run.status}', "quick", False),
    # The page as a workspace: one editor, its edits kept per program, the
    # line about to run kept in view, the report's rows and the compiler's
    # messages at their lines.
    ("edit_kept_for_every_program", "tools/gallery/web/editor.js",
     'const key = "suite-source:" + suite.program;', 'const key = "suite-source:";', "quick", False),
    ("step_line_not_kept_in_view", "tools/gallery/web/editor.js",
     "if (now && scroll) {", "if (now && scroll && now < 0) {", "quick", False),
    ("put_back_keeps_the_edit", "tools/gallery/web/editor.js",
     "restore() { editor.setText(original); },", "restore() {},", "quick", False),
    ("compiler_message_a_line_early", "tools/gallery/web/report.js",
     "messages.push({line: Number(m[2]),", "messages.push({line: Number(m[2]) - 1,", "wasm", False),
    ("failures_shown_closed", "tools/gallery/web/report.js",
     "  row.open = true;\n", "  row.open = false;\n", "wasm", False),
    ("error_counted_as_a_failure", "tools/gallery/web/report.js",
     'row.dataset.status = test.status;', 'row.dataset.status = test.status === "error" ? "fail" : test.status;',
     "wasm", False),
    # At the prompt: the prompt written out before a read waits, what a
    # session reads, the typed line in bold, Ctrl-D.
    ("prompt_not_written_before_waiting", "tools/wasm-stdin.js", "      _fflush(0);\n", "", "wasm", False),
    ("session_reads_everything_again", "tools/gallery/web/session.js",
     '      printed = "";\n', "", "wasm", False),
    ("typed_line_not_bold", "tools/gallery/web/terminal.js",
     'if (line !== "") pieces.push(box.querySelector("kbd"));',
     'if (line !== "") pieces.push(document.createTextNode(line));', "wasm", False),
    ("ctrl_d_ignored", "tools/gallery/web/terminal.js",
     '} else if (event.key === "d" && event.ctrlKey) {', '} else if (event.key === "\u0004") {',
     "wasm", False),
    # The student's own version at the prompt, and the page's recorder.
    ("own_version_reads_do_not_wait", "tools/gallery/web/compile-worker.js",
     'binaryen.setPassArgument("asyncify-imports", "wasi_snapshot_preview1.fd_read");',
     'binaryen.setPassArgument("asyncify-imports", "wasi_snapshot_preview1.fd_write");', "wasm", False),
    ("recorded_double_with_15_digits", "tools/gallery/web/recorder-runtime.js",
     '"%.17g", v', '"%.15g", v', "wasm", False),
    ("recorder_keeps_100_steps", "tools/gallery/web/recorder.js",
     "export const MOST_STEPS = 1000;", "export const MOST_STEPS = 100;", "wasm", False),
    # Equivalent while every reader's sample, its first case, gives it input.
    ("reads_input_from_the_first_case", "harness/cases.cpp",
     "return std::any_of(table.cases.begin(), table.cases.end(),",
     "return std::any_of(table.cases.begin(), table.cases.begin() + 1,", "quick", True),
]

TREE = "build/mutate/tree"
# The builds that a test preset runs: the mutant is built in each.
BUILDS = {"quick": ["dev"], "mingw-x64": ["dev", "mingw-x64"], "clang": ["clang"],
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
