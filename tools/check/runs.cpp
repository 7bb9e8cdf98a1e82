#include "runs.hpp"

#include <algorithm>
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

namespace {

const char* const shadow_markers[] = {"__asan_init", "__msan_init", "__tsan_init"};

// A program built with AddressSanitizer (or another sanitizer that keeps
// shadow memory) reserves terabytes of address space as it starts, which
// the limit on memory refuses: an executable given to check may be one.
bool keeps_shadow_memory(const std::string& executable)
{
    std::ifstream in(executable, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::any_of(std::begin(shadow_markers), std::end(shadow_markers),
                       [&](const char* name) { return bytes.find(name) != std::string::npos; });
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
    std::vector<Outcome> outcomes(cases.size());
    std::size_t cores = std::max<std::size_t>(2, usable_cores());
    for_each_at_once(cases.size(), at_once == AtOnce::all ? 32 : cores, [&](std::size_t i) {
        const Case& c = *cases[i];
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
        outcomes[i] = {&c, run, judge(c, run)};
    });
    return outcomes;
}

void write_json(const std::string& path, const nlohmann::json& results)
{
    std::ofstream out(path, std::ios::binary);
    out << results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
