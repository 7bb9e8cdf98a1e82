/*
 * Builds the source named by an exercise through the same compile() and run_cases() a student's
 * version goes through, then reads the outcomes for one of two ends: to hold the reference to the
 * stored cases, or to fill in outputs that are not stored. Both ways put the executable in the
 * caller's folder and stop with a CourseError at the first bad outcome, in the order of the cases.
 */
#include "reference.hpp"

#include <cstdio>

#include "course.hpp"
#include "outcomes.hpp"
#include "runs.hpp"
#include "submission.hpp"
#include "verdict.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

// The reference compiled, as check compiles a version; throws when it
// does not compile.
fs::path compiled_reference(const ProgramCases& exercise, const Options& options,
                            const fs::path& folder, bool sanitizers)
{
    // compile() reads the source from options.file, so a copy with that field replaced is enough,
    // and the caller's options stay as they were.
    Options reference = options;
    reference.file = exercise.source;
    // Two names keep the builds apart in one folder, along with the file compile() writes beside
    // each: reference-input.c and reference-sanitized-input.c.
    fs::path executable = folder / (sanitizers ? "reference-sanitized" : "reference");
    Compiled compiled = compile(reference, executable, sanitizers);
    if (!compiled.ok) {
        throw CourseError(exercise.source + ": " +
                          std::string(tr("the reference source does not compile:")) + "\n" +
                          compiled.messages);
    }
    return executable;
}

RunOptions at_a_terminal()
{
    // run_cases() sets the time limit and the output cap on its own copy, so only the kind of
    // standard output is chosen here.
    RunOptions every_run;
    every_run.standard_output = StandardOutput::terminal;
    return every_run;
}

}  // namespace

void verify_reference(const ProgramCases& exercise, const Options& options, const fs::path& folder)
{
    std::printf("%s\n", fill(tr("checking the course's reference source {}"),
                             {fs::path(exercise.source).filename().string()})
                            .c_str());
    // Into a pipe or a file the line would otherwise stay in the buffer while the reference
    // compiles and runs.
    std::fflush(stdout);
    fs::path executable = compiled_reference(exercise, options, folder, false);
    std::vector<const Case*> cases = cases_where(exercise, false);
    if (options.slow) {
        for (const Case* c : cases_where(exercise, true))
            cases.push_back(c);
    }
    for (const Outcome& o :
         run_cases(cases, {executable.string()}, at_a_terminal(), options, AtOnce::all, false)) {
        if (!o.verdict.passed) {
            throw CourseError(exercise.source + ": " +
                              fill(tr("the reference source fails the case {} ({}):"),
                                   {o.c->name, o.verdict.summary}) +
                              "\n" + o.verdict.details);
        }
    }
}

void record_outputs(const ProgramCases& exercise, const fs::path& cases_file,
                    const Options& options, const fs::path& folder)
{
    std::vector<const Case*> missing;
    for (const Case& c : exercise.cases) {
        if (!c.recorded)
            missing.push_back(&c);
    }
    if (missing.empty()) {
        std::printf("%s: %s\n", cases_file.c_str(),
                    std::string(tr("every case has its output; nothing to record")).c_str());
        return;
    }
    std::printf("%s\n",
                fill(tr("recording from {} with the sanitizers"), {exercise.source}).c_str());
    std::fflush(stdout);
    fs::path executable = compiled_reference(exercise, options, folder, true);
    std::vector<RecordedOutput> recorded;
    for (const Outcome& o :
         run_cases(missing, {executable.string()}, at_a_terminal(), options, AtOnce::all, true)) {
        // Asked before exited(): a sanitizer can end the program with an exit status of its own,
        // which would otherwise be recorded as the case's. The verdict is not consulted, since
        // these cases have no recorded output to be judged by.
        std::string fault = sanitizer_report(o.run.err);
        if (!fault.empty()) {
            throw CourseError(
                exercise.source + ": " +
                fill(tr("the reference source breaks the sanitizers in the case {}"), {o.c->name}) +
                ": " + fault);
        }
        // A status other than 0 is no failure here; it is recorded with the output.
        if (!o.run.exited()) {
            throw CourseError(
                exercise.source + ": " +
                fill(tr("the reference source did not end by itself in the case {}"), {o.c->name}) +
                ": " + describe_end(o.run));
        }
        recorded.push_back({o.c->name, o.run.out, o.run.status});
    }
    // The status is shown only when it is not 0: a run that returns 2 adds ", status = 2".
    for (const RecordedOutput& r : recorded) {
        std::printf("  %s: output = %s%s\n", r.name.c_str(), toml_string(r.output).c_str(),
                    r.status == 0 ? "" : (", status = " + std::to_string(r.status)).c_str());
    }
    write_recorded(cases_file, recorded);
    std::printf("%s\n",
                fill(tr_n("recorded {} case in {}", "recorded {} cases in {}", recorded.size()),
                     {std::to_string(recorded.size()), cases_file.string()})
                    .c_str());
}
