// What check does when it is stopped: its temporary folder, and the
// signals that end it (Ctrl-C) with the program being checked.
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

// On Ctrl-C (SIGINT), SIGTERM or SIGHUP, the program being checked is
// killed with everything it started, the folder is removed, and check
// ends with 128 + the signal. The signals wait for a thread of their own:
// it may do what a signal handler may not. Called before any other thread
// starts, so that every thread blocks them.
void stop_on_signals(const std::filesystem::path& folder);

// Once a signal has stopped the runs, the results are not the program's:
// nothing more is reported, and the signal's thread ends check.
void hold_if_stopped();
