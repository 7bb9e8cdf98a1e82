// Running a command as a separate process: its standard input given from
// a string through a pipe, what it writes to standard output and standard
// error collected, a time limit and a cap on output. This layer knows
// nothing of what it runs; the suite's rules live in suite.hpp.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run_result.hpp"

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
    // The command gets the extra settings alone, none of the runner's own.
    bool clear_environment = false;
    // The folder the command runs in; empty: the runner's own.
    std::string working_directory;
    // The command runs in a session of its own, without a controlling
    // terminal, and whatever it started and left in its process group is
    // killed when it ends too, not only when it is stopped; the processes
    // of the group are counted first (RunResult::group_processes).
    bool end_whole_group = false;
    // With end_whole_group: a run that holds more processes than this is
    // stopped at once (RunResult::too_many_processes), and so is one whose
    // processes hold more threads than this beside one each
    // (RunResult::too_many_threads); 0: never. What the
    // command started is counted every 50 ms, in its tree of processes (a
    // process whose parent has ended leaves it, unless a namespace of
    // processes of the command's own takes it in, as a sandbox's does);
    // where the kernel does not list a process's children, its group is
    // counted, after 50 ms, 100 ms, 200 ms, ..., at most a second apart.
    int most_processes = 0;
    // Files the command is given open for reading, as its descriptors 3,
    // 4, ... in order, opened with the runner's rights.
    std::vector<std::string> given_files;
    // A command that starts the program it runs in stages (a sandbox
    // making its namespaces first) may say on a descriptor when the
    // program has started, in a line. With this set (a number above those
    // of given_files), the command is given a pipe as this descriptor, and
    // the time limit counts from the first line written there: what comes
    // before it takes at most stage_limit, and is not the program's time.
    // A second line says the program has ended: the time limit stops, and
    // what the command does after it takes at most stage_limit too. What
    // it writes there after that line, until it ends, is the run's
    // RunResult::said_after_start.
    int stage_descriptor = -1;
    std::chrono::milliseconds stage_limit{std::chrono::seconds(10)};
};

// Runs argv (argv[0] is the executable, found on PATH when it holds no
// slash) with the given standard input, in a process group of its own.
// Throws std::runtime_error when the command cannot be started. Several
// threads may run commands at once.
RunResult run_command(const std::vector<std::string>& argv, std::string_view input,
                      const RunOptions& options = {});

// Sends every command that is running now the signal (SIGKILL unless
// told), each with its process group, waits until they have ended, and
// refuses to start any more: for a program that is being stopped itself
// (Ctrl-C). A command that is a tool of its own may be given a signal it
// handles, to end what it started and clean up.
void kill_running_commands(int signal = SIGKILL);

// The settings of the sanitizers' runtimes that a command is given
// ("ASAN_OPTIONS=...", "UBSAN_OPTIONS=..."): a finding ends the program by
// a signal, unless the runner's environment sets them otherwise. Every
// command has them; one given a cleared environment
// (RunOptions::clear_environment) only where its caller adds them.
std::vector<std::string> sanitizer_settings();

// Copies an executable to be run (to, which must not exist, executable
// by all) with descriptors closed on exec and closed before it returns: a
// command that another thread starts meanwhile does not keep the copy open
// for writing, which would make its start fail ("Text file busy").
void copy_for_running(const std::string& from, const std::string& to);

// Whether kill_running_commands has been called: the runs that ended
// since may have been cut short by it.
bool commands_stopped();
