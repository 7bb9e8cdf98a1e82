// Running a command as a separate process: its standard input given from
// a string through a pipe, what it writes to standard output and standard
// error collected, a time limit and a cap on output. This layer knows
// nothing of what it runs; the suite's rules live in suite.hpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where a run's standard output goes.
enum class StandardOutput {
    captured,  // a pipe that the runner reads
    // A pseudo-terminal that the runner reads, without output processing
    // (no LF becomes CR LF). The C library flushes its buffer at every line
    // end, as at a keyboard, so what a program printed before it was killed
    // or crashed is not lost in its buffer.
    terminal,
    dev_full,  // /dev/full: every write fails with "no space left"
    closed,    // no standard output at all
};

struct RunOptions {
    // A run still going after this long is killed and reported as timed out.
    std::chrono::milliseconds timeout{std::chrono::seconds(5)};
    // After the input is written, keep the pipe open this long before
    // closing it, to see whether the program ends by itself meanwhile.
    std::chrono::milliseconds hold_input_open{0};
    // A run that writes more than this to standard output or standard
    // error is killed: the output of a runaway loop is cut here.
    std::size_t output_cap = std::size_t{1} << 20;
    StandardOutput standard_output = StandardOutput::captured;
    // Text-mode output of another platform: CR LF line ends read as LF.
    bool windows_line_ends = false;
    // Extra environment settings, "NAME=value".
    std::vector<std::string> environment;
    // The folder the command runs in; empty: the runner's own.
    std::string working_directory;
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, when the program exited
    int signal = 0;   // the signal that ended it, or 0
    bool timed_out = false;
    bool output_cut = false;             // killed for writing more than the cap
    bool ended_with_input_open = false;  // ended while the input was held open
    bool input_ended = false;            // all the input was given, and then its end
    double seconds = 0;                  // wall-clock time of the run
    double cpu_seconds = 0;              // processor time it used, user and system
    std::chrono::milliseconds timeout{0};

    [[nodiscard]] bool exited() const { return signal == 0 && !timed_out && !output_cut; }
};

// Runs argv (argv[0] is the executable, found on PATH when it holds no
// slash) with the given standard input, in a process group of its own.
// Throws std::runtime_error when the command cannot be started. Several
// threads may run commands at once.
RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options = {});

// Kills every command that is running now, each with its process group,
// waits until they have ended, and refuses to start any more: for a
// program that is being stopped itself (Ctrl-C).
void kill_running_commands();

// Whether kill_running_commands has been called: the runs that ended
// since may have been cut short by it.
bool commands_stopped();

// The name of a signal in words, e.g. "segmentation fault" for SIGSEGV.
std::string signal_in_words(int signal);

// A description of a run's end, e.g. "exit status 1", "killed by signal 11
// (segmentation fault)" or "still running after 5 s".
std::string describe_end(const RunResult& run);
