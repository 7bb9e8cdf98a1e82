/*
 * Runs cases side by side, judges each run, and turns the outcomes into terminal lines or JSON.
 * run_cases fills one slot per case; print_outcomes reads the finished vector, and test_json takes
 * one outcome at a time. Outcomes keep pointers to the caller's cases, which must stay alive until
 * the reporting is done. write_json stores a document and throws when the file cannot be written.
 */
#include "report.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "parallel.hpp"
#include "paths.hpp"
#include "visible_text.hpp"

namespace {

// Failures alike: the same kind, and the first difference at the same
// place of the text.
std::string likeness(const Outcome& o)
{
    std::string difference = describe_difference(o.c->output, o.run.out);
    return o.verdict.kind + "\n" + difference.substr(0, difference.find('\n'));
}

// The output of a test in results.json: at most 500 characters.
std::string cut_output(const std::string& out)
{
    constexpr std::size_t most = 500;
    if (out.size() <= most)
        return out;
    return out.substr(0, most) + "\n[cut at 500 characters of " + std::to_string(out.size()) + "]";
}

}  // namespace

std::vector<Outcome> run_cases(const std::vector<const Case*>& cases,
                               const std::vector<std::string>& command, const RunOptions& every_run,
                               const Options& options, bool heavy)
{
    // The program is the last word of the command, which must not be empty. The closing slash goes
    // too: with the program in /tmp/a, /tmp/a/x.cpp becomes x.cpp.
    const std::vector<std::string> machine_paths = {
        std::filesystem::path(command.back()).parent_path().string() + "/",
        std::filesystem::current_path().string() + "/"};
    // Sized beforehand so that each run writes only its own slot: the order of the cases holds
    // whichever run ends first, and no lock is needed.
    std::vector<Outcome> outcomes(cases.size());
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of two.
    std::size_t cores = std::max(2U, std::thread::hardware_concurrency());
    std::size_t at_once = heavy ? cores : 32;
    for_each_at_once(cases.size(), at_once, [&](std::size_t i) {
        const Case& c = *cases[i];
        RunOptions run_options = every_run;
        // Fractions of a second count, down to the millisecond: 2.5 becomes 2500.
        run_options.timeout =
            std::chrono::milliseconds(static_cast<long long>(options.timeout * 1000));
        // The larger limit wins: a slow case with 10 seconds of its own keeps them under a timeout
        // of 3.
        if (c.slow)
            run_options.timeout =
                std::max<std::chrono::milliseconds>(run_options.timeout, time_limit(c));
        RunResult run = run_command(command, c.input, run_options);
        run.err = without_prefixes(run.err, machine_paths);
        // A braced list is evaluated left to right, so run is copied here; if it were moved, judge
        // would read an emptied one.
        outcomes[i] = {&c, run, judge(c, run)};
    });
    return outcomes;
}

void print_outcomes(const std::vector<Outcome>& outcomes, bool verbose)
{
    std::vector<bool> told(outcomes.size(), false);
    std::vector<std::string> likenesses;
    likenesses.reserve(outcomes.size());
    for (const Outcome& o : outcomes)
        likenesses.push_back(o.verdict.passed ? "" : likeness(o));
    for (std::size_t i = 0; i < outcomes.size(); i++) {
        const Outcome& o = outcomes[i];
        if (o.verdict.passed) {
            std::printf("PASS %s\n", o.c->name.c_str());
            continue;
        }
        if (told[i])
            continue;
        std::printf("FAIL %s: %s\n%s", o.c->name.c_str(), o.verdict.kind.c_str(),
                    o.verdict.details.c_str());
        if (verbose)
            continue;
        std::vector<std::string> alike;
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
        std::printf("  the same difference in %zu more case%s: %s (--verbose shows each)\n",
                    alike.size(), alike.size() == 1 ? "" : "s", names.c_str());
    }
    // Output to a pipe or a file waits in a buffer; flushing puts these lines ahead of what is
    // written to standard error afterwards.
    std::fflush(stdout);
}

nlohmann::json test_json(const Outcome& o)
{
    const Case& c = *o.c;
    const RunResult& run = o.run;
    bool error = run.timed_out || run.output_cut || run.signal != 0;
    std::string message = o.verdict.kind + "\n" + o.verdict.details;
    return {
        {"name", c.name},
        {"status", o.verdict.passed ? "pass" : (error ? "error" : "fail")},
        {"message", o.verdict.passed ? nlohmann::json(nullptr) : nlohmann::json(message)},
        {"output", cut_output(run.out)},
        {"test_code",
         "input: " + (c.input.empty() ? "(none)" : visible(c.input)) + "\nchecks: " + c.checks},
        {"input", c.input},
        {"expected", c.output},
        {"actual", run.out},
        {"stderr", run.err},
        {"expected_exit_status", c.status},
        {"exit_status", run.exited() ? nlohmann::json(run.status) : nlohmann::json(nullptr)},
        {"signal", run.signal != 0 ? nlohmann::json(run.signal) : nlohmann::json(nullptr)},
        {"duration", run.seconds},
    };
}

void write_json(const std::string& path, const nlohmann::json& results)
{
    std::ofstream out(path, std::ios::binary);
    // The default handler throws on invalid UTF-8, which a student's program may well print.
    out << results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // A file that did not open leaves the stream failed as well, so this one test covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
