// The student's version: where it is, whether check can use it, and the
// program to run, compiled here when it is a source file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "options.hpp"

// What is wrong with the command line, in words for its user, or empty:
// a file given alone (which program is it a version of? with the names
// close to the file's), a program without a file, a program that is not
// in the course (with the names close to it, or else the programs by
// topic), the two arguments in the wrong order, a FILE that does not
// exist, a folder, or a file that is neither a source file nor an
// executable.
std::string usage_problem(const Options& options);

// The programs of the suite by topic, a topic's title and its programs on
// a line (two lines when they do not fit), each line indented.
std::string programs_by_topic();

// What check alone prints: how it is used, with an example.
std::string usage();

// Whether the file is a C or C++ source file, by its extension in any
// letter case: .c, .cpp, .cc, .cxx.
bool is_source(const std::filesystem::path& file);

struct Compiled {
    bool ok = false;
    std::string messages;      // what the compiler printed: warnings, errors
    std::string hint;          // a line of advice when it failed, or empty
    std::size_t warnings = 0;  // how many warnings the messages hold
};

// Compiles the source file of the options into executable, with the
// compiler and language standard of the suite, every warning on, and
// with the sanitizers when asked.
Compiled compile(const Options& options, const std::filesystem::path& executable, bool sanitizers);

// The command that runs an executable given as FILE, and whether it is
// a Windows program (run through Wine).
std::vector<std::string> command_of_executable(const std::filesystem::path& file, bool& windows);

// Whether a command of command_of_executable runs a Windows program, under Wine.
bool runs_under_wine(const std::vector<std::string>& command);
