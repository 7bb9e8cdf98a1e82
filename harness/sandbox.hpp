// A run of a program that is not trusted (a student's), in a sandbox: the
// process layer runs it, started through bubblewrap (bwrap) where that is
// installed and may make its namespaces, with limits set by prlimit either
// way. Like the process layer, it knows nothing of the suite.
//
// With bubblewrap: no network; of the file system only the system's
// folders a compiled program needs (/usr and its links /bin, /lib*; of
// /etc the loader's cache and the time zone), read-only; a private empty
// folder in memory, of a bounded size, where the program starts and which
// is its HOME (/home/program), and a private /tmp and /dev/shm alike; its
// own process numbers, so that nothing it started outlives it. Nothing of
// the class, the other versions, the teacher's home or the grader's files.
// Without it: a private empty folder, made for the run and removed after
// it, as the working folder and HOME; the rest of the file system as the
// user sees it. Both: the environment cleared and given a short list
// (PATH, HOME, LANG, LC_ALL, TERM, and the sanitizers' settings); limits
// on processor time, the size of a file written, processes and threads,
// open files and memory, no core dumps, and the process group killed at
// the end. Started as root, the program runs as the user nobody: a limit
// on processes does not hold for root.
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
// "sandbox: bubblewrap (no network; only the system's folders, read-only,
// and a private folder; the environment cleared) and limits (a file 16 MB,
// 32 processes and threads, ...)"; without bubblewrap, it says plainly
// what a version could then read and write. bubblewrap is tried once,
// at the first call.
std::string sandbox_protection();

// Whether runs are isolated by bubblewrap (else by the limits and a private
// folder only).
bool sandbox_isolates();

// Whether a run that tries to use the network is told (bubblewrap with a
// seccomp filter, where libseccomp was built in): it is killed at its
// first socket of the internet, IPv4 or IPv6.
bool sandbox_tells_network();

// Removes the private folders of the runs without bubblewrap that are
// running now, and makes no more: for a tool being stopped (Ctrl-C), after
// kill_running_commands, which leaves the runs' threads no time to remove
// their own.
void remove_sandbox_folders();

// A run that the limit on processor time ended once it had run for
// nearly its time limit (nine tenths of it, the sandbox's start counted)
// met the time limit: its runner was late to stop it on a busy machine,
// and the limit, a second more than the time limit, came first. It is
// made the time-out it was, computing when stopped. A program that used
// up its processor time sooner (threads on several processors), and any
// other run, are left as they are.
void stopped_late_is_a_time_out(RunResult& run);

// Runs argv (argv[0] a path to the executable, which the program can
// read) in the sandbox, with options as run_command takes them; the
// working folder and the ending of the whole group are the sandbox's. The
// processor time allowed is the run's time limit and a second more. When
// a limit stopped the run, RunResult::limit_met says which, in words: "used
// more memory than the limit of N MB", "tried to start too many
// processes", "tried to start too many threads", "wrote more than N MB to
// a file", "tried to use the network" (sandbox_tells_network).
// RunResult::processes_started and threads_started say what the program
// started beside itself, as its processes were counted while it ran
// (every 50 ms: one that lived less may go unseen).
RunResult run_sandboxed(const std::vector<std::string>& argv, std::string_view input,
                        RunOptions options, const Limits& limits = {});
