// check: runs the cases of one program's table against your own version.
//
//   check [options] PROGRAM FILE
//
// FILE is a C or C++ source file (.c, .cpp, .cc, .cxx, in any letter
// case), which check compiles with the compiler the suite was built with,
// or an executable, which it runs as it is (a Windows .exe through Wine,
// its CR LF line ends read as LF). Every case prints PASS or FAIL with the
// kind of difference and, for a failure, what the case checks, the input,
// both texts at the first difference, the standard error and how the run
// ended. When every case passed, the cases run once more in a build with
// the sanitizers, which find undefined behaviour that printed the right
// text by chance. Exit status: 0 when every case passed, 1 when any
// failed, 2 on a usage or compile error, 128 + the signal when stopped.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "course.hpp"
#include "findings.hpp"
#include "help_words.hpp"
#include "hints.hpp"
#include "options.hpp"
#include "outcomes.hpp"
#include "reference.hpp"
#include "runs.hpp"
#include "sandbox.hpp"
#include "stopping.hpp"
#include "submission.hpp"
#include "suite.hpp"
#include "tidy.hpp"
#include "verdict.hpp"
#include "visible_text.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

struct Submission {
    std::vector<std::string> command;
    bool windows = false;
    bool source = false;       // compiled here
    std::size_t warnings = 0;  // the compiler's warnings on it
    std::string messages;      // and what it printed
    // What clang-tidy's checks of beginner mistakes print on the source,
    // read while it is compiled.
    std::shared_future<std::string> tidy;
    // The sanitizers' build of a source, made while the plain build is
    // made and its cases run: invalid when there is none.
    std::shared_future<Compiled> sanitized;
    fs::path sanitized_program;
};

// The program to run: FILE compiled when it is a source, or FILE itself.
// Empty after a compile error, which it has reported. Unless asked
// otherwise, the sanitizers' build of a source is made at the same time,
// on a core of its own: it explains the failures, or checks a version
// whose cases all passed.
std::optional<Submission> prepare(const Options& options, const fs::path& folder)
{
    Submission submission;
    if (!is_source(options.file)) {
        submission.command = command_of_executable(options.file, submission.windows);
        return submission;
    }
    std::printf("%s\n", fill(tr("compiling {}"), {options.file}).c_str());
    std::fflush(stdout);
    if (!options.sanitize && !options.no_sanitize) {
        submission.sanitized_program = folder / "program-sanitized";
        submission.sanitized =
            std::async(std::launch::async, compile, options, submission.sanitized_program, true)
                .share();
    }
    std::string extension = fs::path(options.file).extension().string();
    const bool c = extension == ".c" || extension == ".C";
    submission.tidy =
        std::async(std::launch::async, tidy_messages, options.file, c, folder).share();
    fs::path executable = folder / "program";
    Compiled compiled = compile(options, executable, options.sanitize);
    hold_if_stopped();
    std::fwrite(compiled.messages.data(), 1, compiled.messages.size(), stdout);
    if (!compiled.ok) {
        std::fputs(compile_failed_report(options.file, compiled.hint).c_str(), stdout);
        if (!options.json.empty()) {
            nlohmann::json results = compile_failed_results(compiled.messages);
            add_hints(results, {});
            write_json(options.json, results);
        }
        return std::nullopt;
    }
    // The cases run once both builds are made: no compiler then takes a
    // core from a case that is timed.
    if (submission.sanitized.valid())
        submission.sanitized.wait();
    submission.tidy.wait();
    submission.command = {executable.string()};
    submission.source = true;
    submission.warnings = compiled.warnings;
    submission.messages = compiled.messages;
    return submission;
}

// Whether the sanitizers' build is made, once it is.
bool sanitized_build_made(const Submission& submission)
{
    if (!submission.sanitized.valid())
        return false;
    bool made = false;
    try {
        made = submission.sanitized.get().ok;
    } catch (const std::exception&) {
        made = false;  // the runner was stopped: a signal ends check
    }
    hold_if_stopped();
    return made;
}

// The settings of every run of the submission. A Windows program runs
// under a quiet Wine, its CR LF read as LF; any other at a terminal.
RunOptions settings_of(const Submission& submission)
{
    RunOptions every_run;
    if (!submission.windows) {
        every_run.standard_output = StandardOutput::terminal;
        return every_run;
    }
    every_run.environment.emplace_back("WINEDEBUG=-all");
    every_run.windows_line_ends = true;
    // Wine's first run in a prefix makes the prefix and starts its
    // background processes, which can take longer than a case may.
    // wineboot does that first, with a limit of its own, so that the
    // cases time only the program.
    std::printf("%s\n", std::string(tr("starting Wine")).c_str());
    std::fflush(stdout);
    RunOptions start = every_run;
    start.timeout = std::chrono::minutes(2);
    run_command({"wine", "wineboot"}, "", start);
    return every_run;
}

// Prints a report at once: what the compiler prints next comes after it.
void print_report(const std::string& report)
{
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
}

// The cases once more, in the build with AddressSanitizer and
// UndefinedBehaviorSanitizer: the outcomes in which they found a fault.
// The plain runs have given the verdict on the text; only what the
// sanitizers report counts here.
std::vector<Outcome> sanitizer_findings(const std::vector<const Case*>& cases,
                                        const Options& options, const Submission& submission,
                                        const RunOptions& every_run)
{
    std::printf("%s\n", std::string(tr("checking for undefined behaviour and memory errors with "
                                       "the sanitizers (--no-sanitize leaves this out)"))
                            .c_str());
    std::fflush(stdout);
    if (!sanitized_build_made(submission)) {
        std::printf("%s\n",
                    std::string(tr("the sanitizers cannot be used here; left out")).c_str());
        return {};
    }
    std::vector<Outcome> findings;
    for (Outcome& o : run_cases(cases, {submission.sanitized_program.string()}, every_run, options,
                                AtOnce::all, true)) {
        if (!sanitizer_report(o.run.err).empty()) {
            o.verdict.details += quoted_source_line(o.run.err, options.file);
            findings.push_back(std::move(o));
        }
    }
    if (findings.empty())
        std::printf("%s\n", std::string(tr("none found")).c_str());
    return findings;
}

// The failing cases whose block is shown once more, in the sanitizers'
// build: what they find is added to the block, with the line of the
// source. The verdict stays the plain run's. A finding comes early in a
// run, so a run that does not end is given a second at most.
void explain_failures(std::vector<Outcome>& outcomes, const Options& options,
                      const Submission& submission, const RunOptions& every_run)
{
    std::vector<std::size_t> failing_at;
    for (std::size_t i = 0; i < outcomes.size(); i++) {
        if (!outcomes[i].verdict.passed)
            failing_at.push_back(i);
    }
    if (failing_at.empty() || !sanitized_build_made(submission))
        return;
    std::vector<const Case*> failing;
    failing.reserve(failing_at.size());
    for (std::size_t i : failing_at)
        failing.push_back(outcomes[i].c);
    Options again = options;
    again.timeout = std::min(options.timeout, 1.0);
    std::vector<Outcome> sanitized = run_cases(failing, {submission.sanitized_program.string()},
                                               every_run, again, AtOnce::all, true);
    hold_if_stopped();
    for (std::size_t k = 0; k < failing_at.size(); k++) {
        Outcome& o = outcomes[failing_at[k]];
        o.verdict.details += sanitizers_found(o.run, sanitized[k].run, options.file);
        // Undefined behaviour that the sanitizers name in the case is what
        // went wrong, whatever the plain run then did (looped, printed
        // other text): the page, whose builds trap on it, says the same.
        std::string report = sanitizer_report(sanitized[k].run.err);
        if (report.find("runtime error:") != std::string::npos &&
            o.verdict.kind != Kind::undefined_behaviour) {
            o.verdict.kind = Kind::undefined_behaviour;
            o.verdict.summary = undefined_behaviour_summary(report);
        }
    }
}

// What --sanitize's only build reported: the line of the source it names.
void quote_sources(std::vector<Outcome>& outcomes, const Options& options)
{
    for (Outcome& o : outcomes) {
        if (!o.verdict.passed && !sanitizer_report(o.run.err).empty())
            o.verdict.details += quoted_source_line(o.run.err, options.file);
    }
}

// The failures of the quick cases: the plain runs, then the reruns that
// look for a cause; every case's outcome, in order.
std::vector<Outcome> quick_outcomes(const std::vector<const Case*>& cases, const Options& options,
                                    const Submission& submission, const RunOptions& every_run)
{
    std::vector<Outcome> outcomes =
        run_cases(cases, submission.command, every_run, options,
                  submission.windows ? AtOnce::one_a_core : AtOnce::all, options.sanitize);
    hold_if_stopped();
    if (options.sanitize)
        quote_sources(outcomes, options);
    else
        explain_failures(outcomes, options, submission, every_run);
    return outcomes;
}

// The likely mistakes of a source, from the compiler's warnings, the
// source's formats and the quick cases' outputs.
std::vector<Hint> hints_on(const Options& options, const Submission& submission,
                           const std::vector<Outcome>& outcomes)
{
    if (!submission.source)
        return {};
    std::ifstream in(options.file, std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = fs::path(options.file).filename().string();
    std::string tidy;
    try {
        tidy = submission.tidy.get();
    } catch (const std::exception&) {
        hold_if_stopped();  // clang-tidy stopped by the signal that ends check
    }
    std::vector<Hint> found = diagnostic_hints(submission.messages, name);
    for (std::vector<Hint> more :
         {source_hints(source), diagnostic_hints(tidy, name), output_hints(outcomes, source)})
        found.insert(found.end(), more.begin(), more.end());
    return chosen_hints(found, outcomes, source);
}

std::size_t failures(const std::vector<Outcome>& outcomes)
{
    return static_cast<std::size_t>(std::count_if(
        outcomes.begin(), outcomes.end(), [](const Outcome& o) { return !o.verdict.passed; }));
}

int check(const Options& options, const fs::path& folder)
{
    const ProgramCases& table = *table_of(options.program);
    // A teacher's course is checked against its own reference first.
    if (!options.course.empty() && !options.course_checked)
        verify_reference(table, options, folder);
    std::optional<Submission> submission = prepare(options, folder);
    if (!submission)
        return 2;
    const RunOptions every_run = settings_of(*submission);
    if (!submission->windows)
        std::printf("%s\n", sandbox_protection().c_str());

    std::vector<const Case*> cases = cases_where(table, false);
    std::vector<const Case*> slow = cases_where(table, true);
    if (!options.only_case.empty()) {
        auto named = [&options](const Case* c) { return c->name != options.only_case; };
        std::erase_if(cases, named);
        std::erase_if(slow, named);
    }
    std::vector<Outcome> outcomes = quick_outcomes(cases, options, *submission, every_run);
    const std::vector<Hint> hints = hints_on(options, *submission, outcomes);
    print_report(hints_report(hints) + outcomes_report(outcomes, options.verbose));
    if ((options.slow || !options.only_case.empty()) && !slow.empty()) {
        std::vector<Outcome> more = run_cases(slow, submission->command, every_run, options,
                                              AtOnce::one_a_core, options.sanitize);
        hold_if_stopped();
        print_report(outcomes_report(more, options.verbose));
        outcomes.insert(outcomes.end(), more.begin(), more.end());
    }
    if (failures(outcomes) == 0 && submission->sanitized.valid()) {
        std::vector<Outcome> findings = sanitizer_findings(cases, options, *submission, every_run);
        hold_if_stopped();
        print_report(outcomes_report(findings, options.verbose));
        for (Outcome& finding : findings) {
            for (Outcome& o : outcomes) {
                if (o.c == finding.c)
                    o = finding;
            }
        }
    }
    if (!options.slow && !slow.empty())
        std::fputs(slow_left_out(slow.size()).c_str(), stdout);
    std::fputs(tally(outcomes, submission->warnings).c_str(), stdout);

    if (!options.json.empty()) {
        nlohmann::json results = results_json(outcomes);
        add_hints(results, hints);
        if (!submission->windows)
            results["sandbox"] = sandbox_protection();
        write_json(options.json, results);
    }
    return failures(outcomes) == 0 ? 0 : 1;
}

// check --record PROGRAM: the outputs its cases leave out, from the
// reference source.
int record(const Options& options)
{
    const ProgramCases* table = table_of(options.program);
    if (table == nullptr || !options.file.empty()) {
        std::fprintf(
            stderr, "check: %s\n",
            table == nullptr
                ? usage_problem(options).c_str()
                : std::string(tr("--record takes the exercise's name only, not a file")).c_str());
        return 2;
    }
    TemporaryFolder folder;
    stop_on_signals("check", SIGKILL, folder.path);
    record_outputs(*table, cases_path(course(), *table), options, folder.path);
    return 0;
}

// check's command line: its operands and options, into `options`.
void add_options(CLI::App& app, Options& options)
{
    app.add_option("PROGRAM", options.program,
                   std::string(tr("the name of a program of the suite (below)")));
    app.add_option(
        "FILE", options.file,
        std::string(tr("your version: a .c, .cpp, .cc or .cxx source file, or an executable")));
    // The list is the course's, once --course has chosen it.
    app.footer([&options] {
        if (!options.course.empty())
            use_course(options.course);
        return std::string(tr("The programs, by topic:")) + "\n" + programs_by_topic() + "\n" +
               fill(tr("For example: check {} {}"), {"prime_by_trial", "moj.cpp"}) + "\n";
    });
    auto* sanitize = app.add_flag(
        "--sanitize", options.sanitize,
        std::string(tr("build with AddressSanitizer and UndefinedBehaviorSanitizer only")));
    app.add_flag("--no-sanitize", options.no_sanitize,
                 std::string(tr("leave out the second run of the cases with the sanitizers")))
        ->excludes(sanitize);
    app.add_flag("--slow", options.slow,
                 std::string(tr("run the slow cases too (about 2^31 loop steps each)")));
    app.add_flag("--verbose", options.verbose, std::string(tr("show every failing case in full")));
    app.add_option("--timeout", options.timeout, std::string(tr("seconds a case may run")))
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--json", options.json,
                   std::string(tr("write the results as JSON to this file")));
    app.add_option("--case", options.only_case, std::string(tr("run this case of PROGRAM alone")));
    app.add_option("--course", options.course,
                   std::string(tr("the folder of a course (its course.toml): its exercises "
                                  "instead of the suite's programs")));
    app.add_flag("--record", options.record,
                 std::string(tr("record the outputs that PROGRAM's cases leave out from its "
                                "reference source, into its cases.toml (no FILE)")));
    add_language_option(app, tr("the language of the report: {} (else that of LC_ALL, "
                                "LC_MESSAGES or LANG)"));
    // grade checks the course's reference once for the whole class.
    app.add_flag("--course-checked", options.course_checked)->group("");
}

}  // namespace

int main(int argc, char** argv)
try {
    hold_stop_signals();
    // The language of every text for a person, --help's too: --lang, or
    // the environment's as the C library reads it.
    use_language(language_of_command_line(argc, argv));
    Options options;
    CLI::App app{std::string(
        tr("Runs the cases of one program of the suite against your own version of it."))};
    translate_help(app);
    add_options(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!options.course.empty())
        use_course(options.course, options.record ? Outputs::may_be_recorded : Outputs::required);
    if (options.record)
        return record(options);
    if (options.program.empty()) {
        std::fputs(usage().c_str(), stderr);
        return 2;
    }
    if (!options.only_case.empty() && table_of(options.program) != nullptr) {
        const auto& all = table_of(options.program)->cases;
        if (std::none_of(all.begin(), all.end(),
                         [&options](const Case& c) { return c.name == options.only_case; })) {
            std::fprintf(
                stderr, "check: %s\n",
                fill(tr("{} has no case {}"), {options.program, options.only_case}).c_str());
            return 2;
        }
    }
    if (std::string problem = usage_problem(options); !problem.empty()) {
        // A list of programs ends with its line end.
        std::fprintf(stderr, "check: %s%s", problem.c_str(), problem.back() == '\n' ? "" : "\n");
        return 2;
    }
    TemporaryFolder folder;
    stop_on_signals("check", SIGKILL, folder.path);
    return check(options, folder.path);
} catch (const std::exception& e) {
    hold_if_stopped();  // a compiler stopped by the signal, or a run refused
    std::fprintf(stderr, "check: %s\n", e.what());
    return 2;
}
