#include "runs.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "parallel.hpp"
#include "paths.hpp"
#include "sandbox.hpp"
#include "submission.hpp"
#include "visible_text.hpp"
#include "words.hpp"

namespace {

const char* const shadow_markers[] = {"__asan_init", "__msan_init", "__tsan_init"};

// The share of its time limit past which a run is near it.
constexpr double near_the_limit = 0.8;
// How many times at most a case kept from the processor is run alone.
constexpr int runs_alone = 3;

// A program built with AddressSanitizer (or another sanitizer that keeps
// shadow memory) reserves terabytes of address space as it starts, which
// the limit on memory refuses: an executable given to check may be one.
bool keeps_shadow_memory(const std::string& executable)
{
    // A file that cannot be read gives no bytes and so no marker, and the memory limit stays.
    std::ifstream in(executable, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::any_of(std::begin(shadow_markers), std::end(shadow_markers),
                       [&](const char* name) { return bytes.find(name) != std::string::npos; });
}

// A run met its time limit but had not computed for it: it was computing
// (not waiting for input, nor sleeping) with less processor time than
// the limit, kept from the processor by the other runs of the machine.
// Another run, alone, says whether it is too slow or the machine was.
bool kept_from_the_processor(const RunResult& run)
{
    const double limit = std::chrono::duration<double>(run.timeout).count();
    return run.timed_out && run.computing_when_stopped &&
           run.cpu_seconds_when_stopped < near_the_limit * limit;
}

// A number of seconds as the report shows it: one decimal.
std::string seconds_of(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// The report's line of a verdict near its time limit, or empty.
std::string near_limit_line(const RunResult& run, const RunResult* first)
{
    const double limit = std::chrono::duration<double>(run.timeout).count();
    if (first != nullptr) {
        return fill(run.timed_out
                        ? tr("  near its time limit: beside the other cases it met the limit with "
                             "{} s of processor time; run again alone, it met it again\n")
                        : tr("  near its time limit: beside the other cases it met the limit with "
                             "{} s of processor time; run again alone, it ended in time\n"),
                    {seconds_of(first->cpu_seconds_when_stopped)});
    }
    if (run.timed_out || run.seconds < near_the_limit * limit)
        return {};
    char most[32];
    std::snprintf(most, sizeof most, "%g", limit);
    return fill(tr("  near its time limit: it took {} s of {} s\n"),
                {seconds_of(run.seconds), most});
}

// A case kept from the processor, run again alone. Alone, it may still be
// kept from it, by the rest of a busy machine: it is run again, a few
// times at most, until it had the processor for most of its limit or
// ended.
template <class RunCase> RunResult run_alone(const Case& c, const RunCase& run_case)
{
    RunResult again = run_case(c);
    for (int tries = 1; tries < runs_alone && kept_from_the_processor(again) && !commands_stopped();
         tries++)
        again = run_case(c);
    return again;
}

}  // namespace

std::vector<Outcome> run_cases(const std::vector<const Case*>& cases,
                               const std::vector<std::string>& command, const RunOptions& every_run,
                               const Options& options, AtOnce at_once, bool sanitized)
{
    Limits limits;
    if (sanitized || keeps_shadow_memory(command.back()))
        limits.memory_megabytes = 0;
    const std::vector<std::string> machine_paths = {
        std::filesystem::path(command.back()).parent_path().string() + "/",
        std::filesystem::current_path().string() + "/"};
    auto run_case = [&](const Case& c) {
        RunOptions run_options = every_run;
        run_options.output_cap = case_limits.output_bytes;
        run_options.timeout =
            std::chrono::milliseconds(static_cast<long long>(options.timeout * 1000));
        if (c.slow)
            run_options.timeout =
                std::max<std::chrono::milliseconds>(run_options.timeout, time_limit(c));
        RunResult run = runs_under_wine(command)
                            ? run_command(command, c.input, run_options)
                            : run_sandboxed(command, c.input, run_options, limits);
        run.err = without_prefixes(run.err, machine_paths);
        return run;
    };
    std::vector<Outcome> outcomes(cases.size());
    std::size_t cores = std::max<std::size_t>(2, usable_cores());
    for_each_at_once(cases.size(), at_once == AtOnce::all ? 32 : cores, [&](std::size_t i) {
        RunResult run = run_case(*cases[i]);
        outcomes[i] = {cases[i], run, judge(*cases[i], run), near_limit_line(run, nullptr)};
    });
    // A case kept from the processor is run again alone, one after the
    // other, before it is called a time-out: the verdict does not depend
    // on the load. Once a case met its limit alone as well, computing,
    // the version is too slow whatever the load, and the others keep
    // their verdict (an endless loop costs one more limit, not one a case).
    bool too_slow_alone = false;
    for (Outcome& o : outcomes) {
        if (!kept_from_the_processor(o.run))
            continue;
        if (too_slow_alone || commands_stopped()) {
            o.near_limit = fill(tr("  near its time limit: beside the other cases it met the "
                                   "limit with {} s of processor time; not run again, since "
                                   "another case met it alone\n"),
                                {seconds_of(o.run.cpu_seconds_when_stopped)});
            continue;
        }
        RunResult again = run_alone(*o.c, run_case);
        too_slow_alone = again.timed_out && again.computing_when_stopped;
        o.near_limit = near_limit_line(again, &o.run);
        o.run = again;
        o.verdict = judge(*o.c, again);
    }
    return outcomes;
}

void write_json(const std::string& path, const nlohmann::json& results)
{
    std::ofstream out(path, std::ios::binary);
    out << results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
