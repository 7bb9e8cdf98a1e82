// check run as a student runs it, for check's tests: its output, status
// and how it ended (CHECK_PATH is the check of this build).
#pragma once

#include <string>
#include <vector>

#include "process.hpp"

inline RunResult run_check(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {CHECK_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    return run_command(argv, "", options);
}
