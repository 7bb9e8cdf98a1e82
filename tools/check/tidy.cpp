#include "tidy.hpp"

#include <string_view>
#include <vector>

#include "process.hpp"

bool tidy_installed()
{
    return std::string_view(SUITE_CLANG_TIDY) != "";
}

std::string tidy_messages(const std::string& file, bool c, const std::filesystem::path& folder)
{
    if (!tidy_installed())
        return {};
    // The checks are given as the whole configuration: a .clang-tidy of
    // the student's folders is not read.
    const std::string config = std::string("{Checks: '") + beginner_checks + "'}";
    // A file's name that begins with '-' would be read as an option.
    const std::string operand = file.rfind('-', 0) == 0 ? "./" + file : file;
    std::vector<std::string> argv = {SUITE_CLANG_TIDY,
                                     "--quiet",
                                     "--config=" + config,
                                     operand,
                                     "--",
                                     "-x",
                                     c ? "c" : "c++",
                                     c ? "-std=c17" : "-std=c++20"};
    RunOptions options;
    options.timeout = std::chrono::minutes(1);
    options.environment = {"TMPDIR=" + folder.string()};
    RunResult run = run_command(argv, "", options);
    if (!run.exited())
        return {};
    return run.out;
}
