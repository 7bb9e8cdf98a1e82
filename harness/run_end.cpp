// How a run ended, in words.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "run_result.hpp"

std::string signal_in_words(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "segmentation fault: memory that is not the program's was used";
    case SIGABRT:
        return "abort: the program stopped itself (a failed check, or a sanitizer's finding)";
    case SIGFPE:
        return "arithmetic exception: an integer division by zero, or a quotient too large";
    case SIGBUS:
        return "bus error: memory used at an impossible address";
    case SIGILL:
        return "illegal instruction (a trap the compiler placed where the program has no defined "
               "behaviour)";
    case SIGPIPE:
        return "broken pipe: the reader of its output had gone";
    case SIGKILL:
        return "killed";
    case SIGXCPU:
        return "out of processor time";
    default:
        return strsignal(signal);
    }
}

std::string describe_end(const RunResult& run)
{
    if (run.timed_out) {
        auto seconds = std::chrono::duration<double>(run.timeout).count();
        char text[64];
        std::snprintf(text, sizeof text, "still running after %g s", seconds);
        return text;
    }
    if (run.output_cut)
        return "killed after writing more than the cap on output";
    if (run.too_many_processes)
        return "killed with " + std::to_string(run.group_processes) + " processes running";
    if (run.too_many_threads)
        return "killed with " + std::to_string(run.group_threads) + " threads running in " +
               std::to_string(run.group_processes) + " processes";
    if (run.signal != 0)
        return "killed by signal " + std::to_string(run.signal) + " (" +
               signal_in_words(run.signal) + ")";
    return "exit status " + std::to_string(run.status);
}
