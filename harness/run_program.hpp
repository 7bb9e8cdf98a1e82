// Runs one program as a separate process, feeds it standard input through
// a pipe and collects what it writes to standard output and standard error.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where a run's standard output goes.
enum class StandardOutput {
    captured,  // a pipe that the runner reads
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
    // A Windows program's text-mode output: its CR LF line ends read as LF.
    bool windows_line_ends = false;
    // Extra environment settings, "NAME=value".
    std::vector<std::string> environment;
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, when the program exited
    int signal = 0;   // the signal that ended it, or 0
    bool timed_out = false;
    bool output_cut = false;             // killed for writing more than the cap
    bool ended_with_input_open = false;  // ended while the input was held open
    double seconds = 0;                  // wall-clock time of the run
    double cpu_seconds = 0;              // processor time it used, user and system
    std::chrono::milliseconds timeout{0};

    [[nodiscard]] bool exited() const { return signal == 0 && !timed_out && !output_cut; }
};

// The suite's programs can be those of this build, or another build's: a
// cross build for Windows run through Wine, a 32-bit build. The settings
// come from the environment, so that one test binary serves every target:
//   SUITE_BIN_DIR   the folder of the programs (default: this build's bin/)
//   SUITE_LAUNCHER  a command that runs them, e.g. "wine" (default: none)
//   SUITE_TARGET    "windows": programs are NAME.exe, their CR LF line
//                   ends are read as LF, and cases whose input holds a CR
//                   or a Ctrl-Z byte are skipped (text-mode input reads
//                   them differently, by the platform's convention).
struct Target {
    std::string bin_dir;
    std::string launcher;
    bool windows = false;

    // The command that runs a program of the suite.
    [[nodiscard]] std::vector<std::string> command(std::string_view program) const;
    // Why a case with this input cannot be run on the target, or empty.
    [[nodiscard]] std::string cannot_run(std::string_view input) const;
};

const Target& target();

// The path of a program of the suite on the target.
std::string program_path(std::string_view program);

// Runs a program of the suite on the target; on Windows, CR LF is read as LF.
RunResult run_program(std::string_view program, std::string_view input,
                      const RunOptions& options = {});

// What a program of the suite prints before it reads, its prompt: what it
// prints when there is nothing to read.
std::string prompt_of(std::string_view program);

// The same for any command: argv[0] is the executable, found on PATH
// when it holds no slash.
RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options = {});

// Whether a program's standard error holds what it writes when its read
// or its output fails: one line of plain ASCII text (Croatian without
// diacritics).
bool is_one_plain_line(std::string_view err);

// Empty when a run of a reading program kept its contract on any input:
// it exited (no signal) with status 0 and nothing on standard error, or
// with status 1, nothing but its prompt on standard output and one line on
// standard error. Otherwise what went wrong.
std::string contract_broken(const RunResult& run, std::string_view prompt);

// The name of a signal in words, e.g. "segmentation fault" for SIGSEGV.
std::string signal_in_words(int signal);

// A description of a run's end, e.g. "exit status 1", "killed by signal 11
// (segmentation fault)" or "still running after 5 s".
std::string describe_end(const RunResult& run);
