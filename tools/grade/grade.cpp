// grade: check for a whole class.
//
//   grade [options] PROGRAM FOLDER
//
// FOLDER holds one version a student: a source file, or a folder holding
// one source file; the student's name is the file's (without its
// extension) or the folder's. Each version is checked by check (beside
// grade in the same folder), several at once, each run in check's
// sandbox, and grade writes to --out DIR (default grade-PROGRAM/):
// index.html (students by cases, and the pairs of versions most alike),
// results.csv, and for each student check's results.json and a page of
// check's report with the source. Exit status: 0 when every version passed
// every case, 1 when any failed or did not compile, 2 on a usage error;
// stopped by a signal (Ctrl-C), it stops each check it runs and ends with
// 128 + the signal.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "cases.hpp"
#include "class.hpp"
#include "course.hpp"
#include "help_words.hpp"
#include "outcomes.hpp"
#include "reports.hpp"
#include "stopping.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

int grade(const GradeOptions& options)
{
    const ProgramCases& table = *table_of(options.program);
    std::vector<const Case*> cases = cases_where(table, false);
    if (options.slow) {
        std::vector<const Case*> slow = cases_where(table, true);
        cases.insert(cases.end(), slow.begin(), slow.end());
    }
    std::vector<Student> students = students_of(options.folder);
    if (students.empty()) {
        std::fprintf(stderr, "grade: %s\n",
                     fill(tr("no versions in {}: it should hold a source file or a folder with "
                             "one source file a student"),
                          {options.folder})
                         .c_str());
        return 2;
    }
    if (!options.course.empty()) {
        if (std::string report = reference_fails(options); !report.empty()) {
            std::fprintf(stderr, "%sgrade: %s\n", report.c_str(),
                         fill(tr("the course's reference source {} does not pass its own cases; "
                                 "no version is graded"),
                              {table.source})
                             .c_str());
            return 2;
        }
    }
    fs::path out =
        options.out.empty() ? fs::path("grade-" + options.program) : fs::path(options.out);
    fs::create_directories(out / "students");

    check_all(students, options, out);
    hold_if_stopped();  // a signal's thread ends grade: nothing more is written
    bool all_passed = write_reports(students, cases, options, out);
    // English keeps one form for every number here, as it always printed.
    std::printf("%s\n",
                fill(tr_n("{} versions graded: {}", "{} versions graded: {}", students.size()),
                     {std::to_string(students.size()), (out / "index.html").string()})
                    .c_str());
    return all_passed ? 0 : 1;
}

// GitHub Classroom's workflow for the program: the head kept in
// classroom.yml, then a test a case (the autograding command grader, with
// the case's points), then the reporter that adds them up.
std::string classroom_workflow(const GradeOptions& options)
{
    const ProgramCases& table = *table_of(options.program);
    std::string workflow = read_text(GRADE_CLASSROOM);
    std::size_t at = workflow.find("  PROGRAM: ");
    workflow.replace(at, workflow.find('#', at) - at,
                     "  PROGRAM: " + options.program +
                         std::string(std::max<std::size_t>(1, 17 - options.program.size()), ' '));
    std::string runners;
    std::string results;
    for (const Case& c : table.cases) {
        std::string upper;
        for (char ch : c.name)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        workflow += "      - name: " + c.name + "\n" + "        id: " + c.name + "\n" +
                    "        uses: classroom-resources/autograding-command-grader@v1\n" +
                    "        with:\n" + "          test-name: " + c.name + "\n" +
                    "          command: 'cd student && ../suite/build/release/bin/check " +
                    "${COURSE:+--course \"../suite/$COURSE\"} --no-sanitize --case " + c.name +
                    " \"$PROGRAM\" \"$FILE\"'\n" + "          timeout: " + (c.slow ? "5" : "1") +
                    "\n" + "          max-score: " + std::to_string(c.points) + "\n";
        runners += (runners.empty() ? "" : ",") + c.name;
        results +=
            "          " + upper + "_RESULTS: \"${{ steps." + c.name + ".outputs.result }}\"\n";
    }
    workflow += "      - name: Autograding Reporter\n"
                "        uses: classroom-resources/autograding-grader-reporter@v1\n"
                "        env:\n" +
                results +
                "        with:\n"
                "          runners: " +
                runners + "\n";
    return workflow;
}

// grade's command line: its operands and options, into `options`.
void add_options(CLI::App& app, GradeOptions& options, bool& classroom)
{
    app.add_option("PROGRAM", options.program,
                   std::string(tr("the name of a program of the suite")))
        ->required();
    auto* folder = app.add_option("FOLDER", options.folder,
                                  std::string(tr("the class: a source file or a folder with one "
                                                 "source file a student")))
                       ->check(CLI::ExistingDirectory);
    app.add_flag("--classroom", classroom,
                 std::string(tr("write GitHub Classroom's workflow for PROGRAM, a test a case "
                                "with its points (no FOLDER)")))
        ->excludes(folder);
    app.add_option("--out", options.out,
                   std::string(tr("the folder of the report (default grade-PROGRAM)")));
    app.add_flag("--slow", options.slow, std::string(tr("run the slow cases too")));
    app.add_flag("--no-sanitize", options.no_sanitize,
                 std::string(tr("leave out the second run of the cases with the sanitizers")));
    app.add_option("--timeout", options.timeout, std::string(tr("seconds a case may run")))
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--threshold", options.threshold,
                   std::string(tr("the least likeness shown, in per cent (default 60)")))
        ->check(CLI::Range(1, 100));
    app.add_option("--format", options.format,
                   std::string(tr("html (the default), or gradescope: also a Gradescope "
                                  "results.json a student (students/N-name.gradescope.json)")))
        ->check(CLI::IsMember({"html", "gradescope"}));
    app.add_option("--visibility", options.visibility,
                   std::string(tr("of each test in Gradescope: visible (the default), hidden, "
                                  "after_due_date or after_published")))
        ->check(CLI::IsMember({"visible", "hidden", "after_due_date", "after_published"}));
    app.add_flag("--hide-expected", options.hide_expected,
                 std::string(tr("Gradescope's output of a test: only the kind and what the case "
                                "checks, not the input, the expected text or the actual text")));
    app.add_option("--course", options.course,
                   std::string(tr("the folder of a course (its course.toml): its exercises "
                                  "instead of the suite's programs")))
        ->check(CLI::ExistingDirectory);
    add_language_option(app, tr("the language of the pages and of check's reports: {} (else "
                                "that of LC_ALL, LC_MESSAGES or LANG)"));
}

}  // namespace

int main(int argc, char** argv)
try {
    hold_stop_signals();
    // The language of the pages, the messages and of check's reports in
    // them: --lang, or the environment's.
    use_language(language_of_command_line(argc, argv));
    GradeOptions options;
    CLI::App app{std::string(tr("Checks every student's version of a program of the suite, and "
                                "writes a report for the teacher."))};
    translate_help(app);
    bool classroom = false;
    add_options(app, options, classroom);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!options.course.empty()) {
        options.course = fs::absolute(options.course).lexically_normal().string();
        use_course(options.course);
    }
    if (table_of(options.program) == nullptr) {
        std::fprintf(stderr, "grade: %s\n",
                     fill(tr("no program {} in the course"), {options.program}).c_str());
        return 2;
    }
    if (classroom) {
        std::fputs(classroom_workflow(options).c_str(), stdout);
        return 0;
    }
    if (options.folder.empty()) {
        std::fprintf(stderr, "grade: %s\n",
                     std::string(tr("FOLDER is required: the class's folder, after the program's "
                                    "name"))
                         .c_str());
        return 2;
    }
    stop_on_signals("grade", SIGTERM);
    return grade(options);
} catch (const std::exception& e) {
    hold_if_stopped();  // a check refused to start: the runner is stopping
    std::fprintf(stderr, "grade: %s\n", e.what());
    return 2;
}
