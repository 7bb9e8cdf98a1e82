// Runs one program of the suite as a separate process, feeds it standard
// input through a pipe and collects what it writes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct RunOptions {
    // A run still going after this long is killed and reported as timed out.
    std::chrono::milliseconds timeout{std::chrono::minutes(5)};
    // After the input is written, keep the pipe open this long before
    // closing it, to see whether the program ends by itself meanwhile.
    std::chrono::milliseconds hold_input_open{0};
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, when the program exited
    int signal = 0;   // the signal that ended it, or 0
    bool timed_out = false;
    bool ended_with_input_open = false;  // ended while the input was held open
    double cpu_seconds = 0;              // processor time it used, user and system

    [[nodiscard]] bool exited() const { return signal == 0 && !timed_out; }
};

// Where the built programs are.
std::string program_path(std::string_view program);

RunResult run_program(std::string_view program, std::string_view input,
                      const RunOptions& options = {});

// The same for any command: argv[0] is the path of the executable.
RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options = {});

// Whether a program's standard error holds what it writes when its read
// fails: one line of plain ASCII text (Croatian without diacritics).
bool is_one_plain_line(std::string_view err);

// A description of a run's end for a failure message, e.g. "exit status 1".
std::string describe_end(const RunResult& run);
