// How a run of a command ended: what it wrote, its exit status or the
// signal that ended it, and the limits it met. Apart from the running
// itself (process.hpp), so that a build without processes (the gallery's
// judge in WebAssembly) has it too.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, when the program exited
    int signal = 0;   // the signal that ended it, or 0
    bool timed_out = false;
    bool output_cut = false;             // killed for writing more than the cap
    bool too_many_processes = false;     // killed for holding more processes than allowed
    bool too_many_threads = false;       // killed for holding more threads than allowed
    bool ended_with_input_open = false;  // ended while the input was held open
    bool input_ended = false;            // all the input was given, and then its end
    double seconds = 0;                  // wall-clock time of the run
    double cpu_seconds = 0;              // processor time it used, user and system
    std::chrono::milliseconds timeout{0};
    long peak_memory_kb = 0;  // the most memory it held at once (resident), in KiB
    // How many processes its process group held when it ended or was
    // stopped (its tree, when stopped for holding too many), when the run
    // asked to end the whole group; else 0.
    int group_processes = 0;
    // The threads those processes held, counted with them.
    int group_threads = 0;
    // The most processes, and threads beside one a process, seen in its
    // tree or group at once while it ran (counted every 50 ms, when the run
    // counts them: RunOptions::most_processes), the runner's own in it.
    int peak_processes = 0;
    int peak_threads = 0;
    // Of those, the program's own beside its first process (a sandbox's
    // run says: sandbox.hpp), or 0.
    int processes_started = 0;
    int threads_started = 0;
    // Of a run stopped (its time limit, a limit of processes, the cap on
    // output) that asked to end the whole group: whether a process of the
    // group was running or ready to run then, not waiting (for input, a
    // sleep), and the processor time the group's processes had used.
    bool computing_when_stopped = false;
    double cpu_seconds_when_stopped = 0;
    // The limit of a sandbox that stopped it, in words in the language in
    // use ("wrote more than 16 MB to a file"), or empty (sandbox.hpp).
    std::string limit_met;
    // Whether the sandbox told a try to use the network (sandbox.hpp).
    bool network_tried = false;
    // What a command run in stages wrote on its descriptor of stages after
    // the lines that said the program had started and ended
    // (RunOptions::stage_descriptor), when it ended by itself; else empty.
    std::string said_after_start;
    // The files the program left in the folders it may write (its own,
    // its /tmp), by name, when the sandbox could see them (sandbox.hpp).
    std::vector<std::string> files_written;
    // What a build that traps on undefined behaviour said of the trap that
    // stopped it (the page's builds), or empty.
    std::string undefined_behaviour;

    [[nodiscard]] bool exited() const
    {
        return signal == 0 && !timed_out && !output_cut && !too_many_processes && !too_many_threads;
    }
};

// The name of a signal in words, e.g. "segmentation fault" for SIGSEGV.
std::string signal_in_words(int signal);

// A description of a run's end, e.g. "exit status 1", "killed by signal 11
// (segmentation fault)" or "still running after 5 s".
std::string describe_end(const RunResult& run);
