// A run of a program that is not trusted (a student's), in a sandbox: the
// process layer runs it, started through bubblewrap (bwrap) where that is
// installed and may make its namespaces, with limits set by prlimit either
// way. Like the process layer, it knows nothing of the suite.
//
// With bubblewrap: no network, the file system read-only, a private empty
// working folder (the program's own /tmp, in memory, of a bounded size),
// its own process numbers, so that nothing it started outlives it. Without
// it: a private empty folder, made for the run and removed after it. Both:
// limits on processor time, the size of a file written, processes, open
// files and memory, no core dumps, and the process group killed at the end.
// Started as root, the program runs as the user nobody: a limit on
// processes does not hold for root.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "limits.hpp"
#include "process.hpp"

// The limits of a run; by default those of a case (limits.hpp).
struct Limits {
    std::size_t file_megabytes = case_limits.file_megabytes;  // the most a file written may hold
    int processes = case_limits.processes;  // processes at once, counting the program
    int open_files = case_limits.open_files;
    // The most memory (address space) it may take, in MB; 0 for none, as a
    // build with AddressSanitizer needs, which reserves terabytes it never uses.
    std::size_t memory_megabytes = case_limits.memory_megabytes;
};

// Which protection is in force, in a line of words for a report, e.g.
// "sandbox: bubblewrap (no network, files read-only but a private folder)
// and limits (a file 16 MB, 32 processes, ...)". bubblewrap is tried once,
// at the first call.
std::string sandbox_protection();

// Whether runs are isolated by bubblewrap (else by the limits and a private
// folder only).
bool sandbox_isolates();

// Whether a run that tries to use the network is told (bubblewrap with a
// seccomp filter, where libseccomp was built in): it is killed at its
// first socket of the internet, IPv4 or IPv6.
bool sandbox_tells_network();

// Runs argv (argv[0] a path to the executable, which the program can
// read) in the sandbox, with options as run_command takes them; the
// working folder and the ending of the whole group are the sandbox's. The
// processor time allowed is the run's time limit and a second more. When
// a limit stopped the run, RunResult::limit_met says which, in words: "used
// more memory than the limit of N MB", "tried to start too many
// processes", "wrote more than N MB to a file", "tried to use the network"
// (sandbox_tells_network).
RunResult run_sandboxed(const std::vector<std::string>& argv, std::string_view input,
                        RunOptions options, const Limits& limits = {});
