// What check and grade do when they are stopped: check's temporary
// folder, and the signals that end them (Ctrl-C) with what they run.
#pragma once

#include <filesystem>

// A folder of its own for the compiled programs, removed at the end.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
};

// Holds Ctrl-C (SIGINT), SIGTERM and SIGHUP until stop_on_signals waits
// for them: called first thing in main, so that a signal that comes while
// the tool makes its folder is not lost with the folder left behind.
void hold_stop_signals();

// On Ctrl-C (SIGINT), SIGTERM or SIGHUP, every command the tool runs is
// sent `forwarded` with everything in its process group and waited for
// (check kills the program being checked; grade stops each check, which
// then ends its own runs and removes its folder), the folder is removed
// if one is given, and the tool ends with 128 + the signal. The signals
// wait for a thread of their own: it may do what a signal handler may
// not. Called before any other thread starts, so that every thread
// blocks them.
void stop_on_signals(const char* tool, int forwarded, const std::filesystem::path& folder = {});

// Once a signal has stopped the runs, the results are not the program's:
// nothing more is reported, and the signal's thread ends check.
void hold_if_stopped();
