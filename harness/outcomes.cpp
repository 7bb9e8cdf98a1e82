/*
 * Turns the outcomes of a version's cases into the text report, the tally and the JSON of the
 * results; nothing here runs a case or judges it. Each outcome brings its case by pointer, its run
 * and its verdict, and the functions only read them. The text report and the choice of failures to
 * show both group failures by the same key, so they agree on which cases stand for others. The
 * JSON is built case by case, then joined with a summary of what the runs did.
 */
#include "outcomes.hpp"

#include <algorithm>

#include "visible_text.hpp"
#include "words.hpp"

std::string likeness(const Outcome& o)
{
    // The key by which failures count as the same: equal strings, same difference. The verdict's
    // details are not part of it, so cases whose details differ can still be grouped.
    return o.verdict.summary + "\n" + how_lines_differ(o.c->output, o.run.out) + "\n" +
           line_counts(o.c->output, o.run.out);
}

namespace {

// A text of results.json at most `most` characters long; a longer one is
// cut there, and the cut is said at its end:
// "[cut at 500 characters of 1048576]".
std::string cut(const std::string& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    // The note is added after the cut, so the result is somewhat longer than `most`.
    return text.substr(0, most) + "\n[cut at " + std::to_string(most) + " characters of " +
           std::to_string(text.size()) + "]";
}

}  // namespace

std::string outcomes_report(const std::vector<Outcome>& outcomes, bool verbose)
{
    std::string report;
    // Marks, by index, the failures already named under an earlier one.
    std::vector<bool> told(outcomes.size(), false);
    std::vector<std::string> likenesses;
    likenesses.reserve(outcomes.size());
    // A passed case gets an empty string, which keeps the indexes in step with the outcomes.
    // Working the keys out once here spares doing it again for every pair below.
    for (const Outcome& o : outcomes)
        likenesses.push_back(o.verdict.passed ? "" : likeness(o));
    for (std::size_t i = 0; i < outcomes.size(); i++) {
        const Outcome& o = outcomes[i];
        if (o.verdict.passed) {
            report += fill(tr("PASS {}"), {o.c->name}) + "\n" + o.near_limit;
            continue;
        }
        if (told[i])
            continue;
        report += fill(tr("FAIL {}: {}"), {o.c->name, o.verdict.summary}) + "\n" +
                  o.verdict.details + o.near_limit;
        // Leaving before the grouping keeps every mark false, so each failure gets its own full
        // entry.
        if (verbose)
            continue;
        std::vector<std::string> alike;
        // Looking only forward is enough: an earlier failure with this key would have marked this
        // one. If cases 0, 2 and 3 fail with keys A, B and A, case 0 is told in full and names
        // case 3, case 2 is told in full, and case 3 is skipped.
        for (std::size_t j = i + 1; j < outcomes.size(); j++) {
            if (!outcomes[j].verdict.passed && likenesses[j] == likenesses[i]) {
                told[j] = true;
                alike.push_back(outcomes[j].c->name);
            }
        }
        if (alike.empty())
            continue;
        std::string names;
        for (const std::string& name : alike)
            names += (names.empty() ? "" : ", ") + name;
        report += "  " +
                  fill(tr_n("the same difference in {} more case: {} (--verbose shows each)",
                            "the same difference in {} more cases: {} (--verbose shows each)",
                            alike.size()),
                       {std::to_string(alike.size()), names}) +
                  "\n";
    }
    return report;
}

std::vector<std::size_t> failures_shown(const std::vector<Outcome>& outcomes, bool verbose)
{
    std::vector<std::size_t> shown;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < outcomes.size(); i++) {
        if (outcomes[i].verdict.passed)
            continue;
        // When verbose, the key is left empty and never searched for, so every failure's index is
        // returned. Otherwise only the first of each key is, the same ones that the report tells
        // in full.
        std::string alike = verbose ? "" : likeness(outcomes[i]);
        if (!verbose && std::find(seen.begin(), seen.end(), alike) != seen.end())
            continue;
        seen.push_back(alike);
        shown.push_back(i);
    }
    return shown;
}

nlohmann::json test_json(const Outcome& o)
{
    const Case& c = *o.c;
    const RunResult& run = o.run;
    std::string message = cut(o.verdict.summary + "\n" + o.verdict.details, json_text_most);
    const KindWords& kind = words_of(o.verdict.kind);
    // A value that does not apply is written as null instead of being left out, so every test has
    // the same keys: no summary or message for a pass, no exit status unless the program exited,
    // no signal when it is 0. The program's output appears twice, under "output" and "actual",
    // each with its own length limit.
    return {
        {"name", c.name},
        {"status", kind.status},
        {"kind", kind.name},
        {"summary", o.verdict.passed ? nlohmann::json(nullptr) : nlohmann::json(o.verdict.summary)},
        {"message", o.verdict.passed ? nlohmann::json(nullptr) : nlohmann::json(message)},
        {"output", cut(run.out, json_output_most)},
        {"test_code",
         cut("input: " + (c.input.empty() ? "(none)" : visible(c.input)) + "\nchecks: " + c.checks,
             json_text_most)},
        {"input", cut(c.input, json_text_most)},
        {"expected", cut(c.output, json_text_most)},
        {"actual", cut(run.out, json_text_most)},
        {"stderr", cut(run.err, json_text_most)},
        {"expected_exit_status", c.status},
        {"exit_status", run.exited() ? nlohmann::json(run.status) : nlohmann::json(nullptr)},
        {"signal", run.signal != 0 ? nlohmann::json(run.signal) : nlohmann::json(nullptr)},
        {"duration", run.seconds},
        {"near_time_limit", !o.near_limit.empty()},
    };
}

std::vector<const Case*> cases_where(const ProgramCases& table, bool slow)
{
    // The pointers lead into the table's own cases, so the table must outlive them and its list
    // must not change meanwhile.
    std::vector<const Case*> chosen;
    for (const Case& c : table.cases) {
        if (c.slow == slow)
            chosen.push_back(&c);
    }
    return chosen;
}

std::string slow_left_out(std::size_t count)
{
    return fill(tr_n("({} slow case left out: --slow runs it)",
                     "({} slow cases left out: --slow runs them)", count),
                {std::to_string(count)}) +
           "\n";
}

std::string tally(const std::vector<Outcome>& outcomes, std::size_t warnings)
{
    auto failed = std::count_if(outcomes.begin(), outcomes.end(),
                                [](const Outcome& o) { return !o.verdict.passed; });
    // Warnings are mentioned only when nothing failed: 3 passes and 1 warning read "all 3 passed,
    // with 1 compiler warning" in English, while 3 passes and 2 failures read "3 passed, 2 failed"
    // whatever the warnings.
    if (failed == 0 && warnings > 0) {
        return fill(tr_n("all {} passed", "all {} passed", outcomes.size()),
                    {std::to_string(outcomes.size())}) +
               ", " +
               fill(tr_n("with {} compiler warning", "with {} compiler warnings", warnings),
                    {std::to_string(warnings)}) +
               "\n";
    }
    auto passed = outcomes.size() - static_cast<std::size_t>(failed);
    return fill(tr_n("{} passed", "{} passed", passed), {std::to_string(passed)}) + ", " +
           fill(tr_n("{} failed", "{} failed", static_cast<unsigned long>(failed)),
                {std::to_string(failed)}) +
           "\n";
}

nlohmann::json results_json(const std::vector<Outcome>& outcomes)
{
    // Made an array from the start, so that no outcomes give [] and not null; the status is then
    // "pass".
    nlohmann::json tests = nlohmann::json::array();
    bool passed = true;
    for (const Outcome& o : outcomes) {
        tests.push_back(test_json(o));
        passed = passed && o.verdict.passed;
    }
    return {{"version", 2},
            {"status", passed ? "pass" : "fail"},
            {"message", nullptr},
            {"tests", tests},
            {"behaviour", behaviour_json(outcomes)}};
}

nlohmann::json behaviour_json(const std::vector<Outcome>& outcomes)
{
    // The counts are the highest of any one run, not a sum: runs that started 1, 3 and 2 processes
    // give 3.
    int processes = 0;
    int threads = 0;
    bool network = false;
    std::vector<std::string> limits;
    std::vector<std::string> files;
    for (const Outcome& o : outcomes) {
        for (const std::string& file : o.run.files_written) {
            // Files and limits are listed once each, in the order first met.
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
        processes = std::max(processes, o.run.processes_started);
        threads = std::max(threads, o.run.threads_started);
        network = network || o.run.network_tried;
        const Kind kind = o.verdict.kind;
        if (kind == Kind::limit || kind == Kind::time_limit || kind == Kind::too_much_output) {
            std::string name(words_of(kind).name);
            if (std::find(limits.begin(), limits.end(), name) == limits.end())
                limits.push_back(name);
        }
    }
    return {{"processes_started", processes},
            {"threads_started", threads},
            {"network", network},
            {"files_written", files},
            {"limits", limits}};
}

std::string compile_failed_report(const std::string& file, const std::string& hint)
{
    return "check: " + fill(tr("{} does not compile"), {file}) + "\n" +
           (hint.empty() ? "" : "check: " + hint + "\n");
}

nlohmann::json compile_failed_results(const std::string& messages)
{
    // Nothing ran, so the list of tests is empty and there is no "behaviour"; the messages take
    // the place of the null that results_json writes.
    return {{"version", 2},
            {"status", "error"},
            {"message", cut(messages, json_text_most)},
            {"tests", nlohmann::json::array()}};
}
