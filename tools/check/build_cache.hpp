// A folder where check keeps what it compiled, for its own tests, which
// check the same versions many times: the same command on the same files
// is not run again, its result is taken from there. Only when the
// environment names the folder (CHECK_BUILD_CACHE); a student's check
// compiles every time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"

// Runs the compiler's command (argv), which writes executable, or gives
// what the same command on the same files gave before, the executable
// copied from the folder. inputs: the files the command reads; the name
// of the folder of executable (check's temporary folder) does not count,
// in argv or in what the compiler printed.
RunResult compile_once(const std::vector<std::string>& argv,
                       const std::vector<std::filesystem::path>& inputs,
                       const std::filesystem::path& executable, const RunOptions& options);
