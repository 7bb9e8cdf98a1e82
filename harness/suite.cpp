/*
 * Builds the command for a program of the suite on the target in force, runs it through
 * run_command, and judges what came back against the reading programs' contract. The target is
 * read from the environment once and shared by the functions that build commands, set options and
 * run, so the variables must be set before the first of them is called. Lists of programs, prompts
 * and topic titles come from the course instead, and an unknown name there throws.
 */
#include "suite.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "words.hpp"

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string environment_value(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return std::string(value != nullptr && *value != '\0' ? value : fallback);
}

}  // namespace

std::vector<std::string> Target::command(std::string_view program) const
{
    std::vector<std::string> argv;
    if (!launcher.empty())
        argv.push_back(launcher);
    const char* suffix = windows ? ".exe" : wasm ? ".js" : "";
    // The program stays the last element, since program_path takes back(). With launcher "wine",
    // folder "bin" and windows set, "sum" gives {"wine", "bin/sum.exe"}.
    argv.push_back(bin_dir + "/" + std::string(program) + suffix);
    return argv;
}

std::string Target::cannot_run(std::string_view input) const
{
    if (windows && input.find_first_of("\r\x1a") != std::string_view::npos)
        return "its input holds a CR or a Ctrl-Z byte, which text-mode input on Windows "
               "reads differently (a CR before a line end is dropped, Ctrl-Z ends the input)";
    return {};
}

const Target& target()
{
    // Built at the first call and kept: later changes to the environment have no effect. The
    // values follow the order of Target's fields.
    static const Target the_target{environment_value("SUITE_BIN_DIR", SUITE_BIN_DIR),
                                   environment_value("SUITE_LAUNCHER", ""),
                                   environment_value("SUITE_TARGET", "") == "windows",
                                   environment_value("SUITE_TARGET", "") == "wasm"};
    return the_target;
}

std::string program_path(std::string_view program)
{
    return target().command(program).back();
}

RunOptions on_target(RunOptions options)
{
    // Only a captured output becomes a terminal; another choice by the caller stands.
    if (target().windows)
        options.windows_line_ends = true;
    else if (options.standard_output == StandardOutput::captured)
        options.standard_output = StandardOutput::terminal;
    return options;
}

RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options)
{
    return run_command(target().command(program), input, on_target(options));
}

std::string prompt_of(std::string_view program)
{
    const ProgramCases* table = table_of(program);
    if (table == nullptr)
        throw std::runtime_error("no program " + std::string(program) + " in the course");
    return table->prompt;
}

bool is_one_plain_line(std::string_view err)
{
    // The first line end must be the last character. The test for empty is needed: there find
    // gives npos and size() - 1 wraps round to the same value.
    bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
    return one_line && std::all_of(err.begin(), err.end(),
                                   [](char ch) { return ch == '\n' || (ch >= ' ' && ch <= '~'); });
}

std::string contract_broken(const RunResult& run, std::string_view prompt)
{
    // Checked first, as status is compared below only for a run that exited.
    if (!run.exited())
        return describe_end(run);
    if (run.status == 0 && !run.err.empty())
        return "status 0, but something went to standard error";
    if (run.status == 1 && run.out != prompt)
        return "status 1, but standard output holds something other than the prompt";
    if (run.status == 1 && !is_one_plain_line(run.err))
        return "status 1, but standard error does not hold one plain line";
    if (run.status != 0 && run.status != 1)
        return describe_end(run);
    return {};
}

const std::vector<ProgramSource>& suite_programs()
{
    static const std::vector<ProgramSource> programs = [] {
        std::vector<ProgramSource> all;
        for (const ProgramCases& exercise : course().exercises)
            all.push_back({exercise.topic, exercise.program, exercise.source});
        return all;
    }();
    return programs;
}

std::vector<std::string> built_programs()
{
    std::vector<std::string> all;
    std::string_view list = SUITE_PROGRAMS;
    while (!list.empty()) {
        std::string_view entry = list.substr(0, list.find(','));
        // Drops the entry and its comma; the last entry has no comma, and min keeps the cut within
        // the list. For "a/x,b/y" it cuts 4 characters, then 3.
        list.remove_prefix(std::min(entry.size() + 1, list.size()));
        all.emplace_back(entry);
    }
    return all;
}

const std::vector<Topic>& topics()
{
    return course().topics;
}

std::string topic_title(std::string_view folder)
{
    for (const Topic& topic : topics()) {
        // Translated at each call, so the title follows the language then in use.
        if (topic.folder == folder)
            return std::string(tr(topic.title));
    }
    throw std::runtime_error("no topic " + std::string(folder) + " in the course");
}
