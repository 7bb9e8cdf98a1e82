// How a run ended, in words.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "run_result.hpp"
#include "words.hpp"

// Turns a finished run into text for the user. describe_end tests the fields of the RunResult in a
// fixed order and words the first that applies, asking signal_in_words for the reason only when a
// signal is what it reports.
std::string signal_in_words(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return std::string(tr("segmentation fault: memory that is not the program's was used"));
    case SIGABRT:
        return std::string(
            tr("abort: the program stopped itself (a failed check, or a sanitizer's finding)"));
    case SIGFPE:
        return std::string(
            tr("arithmetic exception: an integer division by zero, or a quotient too large"));
    case SIGBUS:
        return std::string(tr("bus error: memory used at an impossible address"));
    case SIGILL:
        return std::string(
            tr("illegal instruction (a trap the compiler placed where the program has no defined "
               "behaviour)"));
    case SIGPIPE:
        return std::string(tr("broken pipe: the reader of its output had gone"));
    case SIGKILL:
        return std::string(tr("killed"));
    case SIGXCPU:
        return std::string(tr("out of processor time"));
    case SIGSYS:
        return std::string(tr("bad system call: one the sandbox does not allow"));
    case SIGXFSZ:
        return std::string(tr("file too large: it wrote past the limit on a file's size"));
    default:
        // The text is the C library's, not put through tr; the returned string copies it, since a
        // later strsignal call may overwrite its buffer.
        return strsignal(signal);
    }
}

std::string describe_end(const RunResult& run)
{
    // The limits come before the signal: a run killed for one may carry SIGKILL too, and would
    // read as merely killed.
    if (run.timed_out) {
        auto seconds = std::chrono::duration<double>(run.timeout).count();
        char text[64];
        // %g drops trailing zeros: 5000 ms gives "5", 1500 ms "1.5".
        std::snprintf(text, sizeof text, "%g", seconds);
        return fill(tr("still running after {} s"), {text});
    }
    if (run.output_cut)
        return std::string(tr("killed after writing more than the cap on output"));
    if (run.too_many_processes)
        return fill(tr_n("killed with {} process running", "killed with {} processes running",
                         static_cast<unsigned long>(run.group_processes)),
                    {std::to_string(run.group_processes)});
    // group_threads includes each process's first thread: 40 threads in 8 processes are 32 beside
    // one each.
    if (run.too_many_threads)
        return fill(tr("killed with {} threads running in {} processes"),
                    {std::to_string(run.group_threads), std::to_string(run.group_processes)});
    if (run.signal != 0)
        return fill(tr("killed by signal {} ({})"),
                    {std::to_string(run.signal), signal_in_words(run.signal)});
    // Reached only when run.exited() holds, as the tests above cover its five conditions.
    return fill(tr("exit status {}"), {std::to_string(run.status)});
}
