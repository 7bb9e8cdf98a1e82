// The suite's programs as processes: where they are on the target, how one
// is run, and the contract every reading program keeps on any input.
// Running itself is process.hpp's; the cases are cases.hpp's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "course.hpp"
#include "process.hpp"

// The suite's programs can be those of this build, or another build's: a
// cross build for Windows run through Wine, a 32-bit build. The settings
// come from the environment, so that one test binary serves every target:
//   SUITE_BIN_DIR   the folder of the programs (default: this build's bin/)
//   SUITE_LAUNCHER  a command that runs them, e.g. "wine" (default: none)
//   SUITE_TARGET    "windows": programs are NAME.exe, their CR LF line
//                   ends are read as LF, and cases whose input holds a CR
//                   or a Ctrl-Z byte are skipped (text-mode input reads
//                   them differently, by the platform's convention);
//                   "wasm": programs are NAME.js, built by emscripten and
//                   run by the launcher tools/run-wasm.mjs.
struct Target {
    std::string bin_dir;
    std::string launcher;
    bool windows = false;
    bool wasm = false;

    // The command that runs a program of the suite.
    [[nodiscard]] std::vector<std::string> command(std::string_view program) const;
    // Why a case with this input cannot be run on the target, or empty.
    [[nodiscard]] std::string cannot_run(std::string_view input) const;
};

const Target& target();

// The path of a program of the suite on the target.
std::string program_path(std::string_view program);

// The options of a run on the target. A captured standard output is a
// terminal, as at a keyboard, so that nothing is lost in the C library's
// buffer when a run is cut short. A Windows program keeps its pipe (Wine
// takes a terminal for a console of its own), and its CR LF is read as LF.
RunOptions on_target(RunOptions options);

// Runs a program of the suite on the target, with the options on_target gives.
RunResult run_program(std::string_view program, std::string_view input,
                      const RunOptions& options = {});

// What a program of the suite prints before it reads, its prompt, as its
// cases give it: what it prints when there is nothing to read.
std::string prompt_of(std::string_view program);

// Whether a program's standard error holds what it writes when its read
// or its output fails: one line of plain ASCII text (Croatian without
// diacritics).
bool is_one_plain_line(std::string_view err);

// Empty when a run of a reading program kept its contract on any input:
// it exited (no signal) with status 0 and nothing on standard error, or
// with status 1, nothing but its prompt on standard output and one line on
// standard error. Otherwise what went wrong.
std::string contract_broken(const RunResult& run, std::string_view prompt);

// The programs of the course (course.hpp), in its order.
struct ProgramSource {
    std::string folder;  // its topic's folder
    std::string name;
    std::string source;  // the path of its reference source
    // The path of the source file.
    [[nodiscard]] const std::string& path() const { return source; }
};
const std::vector<ProgramSource>& suite_programs();

// The programs this build compiled, TOPIC/NAME, as its CMakeLists.txt read
// them from course.toml: the same as the course's.
std::vector<std::string> built_programs();

// The topics, in the order of the course, each with its title (check's
// list of programs and the gallery's pages show them).
const std::vector<Topic>& topics();

// The title of a topic's folder in the language in use, e.g. "Integer
// exercises"; throws for a folder that is no topic of the course.
std::string topic_title(std::string_view folder);
