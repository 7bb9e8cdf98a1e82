// The process layer's limits, each on both streams where it has two, and
// with values that are not whole seconds: how the run ended, what was kept
// and how the end is said in words; what a run leaves ends with it; the
// sandbox's limits, named, and its report; and the work spread over cores.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include "named_rows.hpp"
#include "parallel.hpp"
#include "process.hpp"
#include "process_files.hpp"
#include "sandbox.hpp"

namespace {

using std::chrono::milliseconds;

struct Limit : rows::Named {
    std::string script;  // run by sh -c
    milliseconds timeout;
    std::size_t output_cap;
    std::string input;
    // How the run must end.
    bool timed_out;
    bool output_cut;
    std::string described;  // describe_end of the run
    std::size_t out_size;   // bytes kept of standard output
    std::size_t err_size;   // and of standard error
};

constexpr std::size_t big = std::size_t{1} << 20;

// clang-format off
const Limit limits[] = {
    {{"timeout_of_half_a_second"}, "sleep 5", milliseconds(500), big, "",
     true, false, "still running after 0.5 s", 0, 0},
    {{"timeout_of_a_second_and_a_half"}, "echo start; sleep 5", milliseconds(1500), big, "",
     true, false, "still running after 1.5 s", 6, 0},
    {{"timeout_keeps_standard_error"}, "echo oops >&2; sleep 5", milliseconds(300), big, "",
     true, false, "still running after 0.3 s", 0, 5},
    {{"cap_on_standard_output"}, "while :; do echo yyyyyyyyy; done", milliseconds(10000), 1000, "",
     false, true, "killed after writing more than the cap on output", 1000, 0},
    {{"cap_on_standard_error"}, "while :; do echo yyyyyyyyy >&2; done", milliseconds(10000), 1000,
     "", false, true, "killed after writing more than the cap on output", 0, 1000},
    {{"exactly_the_cap_is_kept_whole"}, "head -c 1000 /dev/zero", milliseconds(10000), 1000, "",
     false, false, "exit status 0", 1000, 0},
    {{"one_byte_over_the_cap_is_cut"}, "head -c 1001 /dev/zero; sleep 5", milliseconds(10000), 1000,
     "", false, true, "killed after writing more than the cap on output", 1000, 0},
    {{"input_given_whole"}, "cat; exit 3", milliseconds(10000), big,
     "line\n", false, false, "exit status 3", 5, 0},
    {{"signal_named"}, "kill -SEGV $$", milliseconds(10000), big, "",
     false, false, "killed by signal 11 (segmentation fault: memory that is not the program's was "
     "used)", 0, 0},
    // The signals of the sandbox's limits on a file's size and on
    // processor time.
    {{"file_size_limit_in_words"}, "kill -XFSZ $$", milliseconds(10000), big, "",
     false, false, "killed by signal 25 (file too large: it wrote past the limit on a file's size)", 0, 0},
    {{"processor_time_in_words"}, "kill -XCPU $$", milliseconds(10000), big, "",
     false, false, "killed by signal 24 (out of processor time)", 0, 0},
    // A program whose reader has gone ends by SIGPIPE, as at a terminal
    // (the shell says 141), not with a failed write: "141\n" on standard
    // error, and the four bytes head kept.
    {{"broken_pipe_ends_the_writer"}, "{ yes; echo $? >&2; } | head -c 4", milliseconds(10000),
     big, "", false, false, "exit status 0", 4, 4},
};
// clang-format on

class ProcessLimit : public testing::TestWithParam<Limit> {};

TEST_P(ProcessLimit, EndsTheRunAsSaid)
{
    const Limit& row = GetParam();
    RunOptions options;
    options.timeout = row.timeout;
    options.output_cap = row.output_cap;
    RunResult run = run_command({"sh", "-c", row.script}, row.input, options);
    EXPECT_EQ(run.timed_out, row.timed_out);
    EXPECT_EQ(run.output_cut, row.output_cut);
    EXPECT_EQ(describe_end(run), row.described);
    EXPECT_EQ(run.out.size(), row.out_size) << run.out.substr(0, 200);
    EXPECT_EQ(run.err.size(), row.err_size) << run.err.substr(0, 200);
    // A run is stopped at its limit, not long after it.
    EXPECT_LT(run.seconds, std::chrono::duration<double>(row.timeout).count() + 2.0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessLimit, testing::ValuesIn(limits), rows::name_of<Limit>);

// A run whose process group holds more processes than the most allowed is
// stopped, the whole group with it, once it has been counted; one that
// keeps under it ends by itself.
struct Group : rows::Named {
    std::string script;  // run by sh -c
    int most_processes;
    bool stopped;
};

// clang-format off
const Group groups[] = {
    {{"more_than_the_most_stopped"}, "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do sleep 5 & done; wait",
     4, true},
    // Three children that start two each: only the whole tree is over.
    {{"grandchildren_counted"},
     "for i in 1 2 3; do sh -c 'sleep 5 & sleep 5 & wait' & done; wait", 8, true},
    {{"the_most_is_allowed"}, "sleep 0.3 & sleep 0.3 & wait; echo done", 4, false},
    {{"no_most_never_stopped"}, "for i in 1 2 3 4 5 6; do sleep 0.3 & done; wait; echo done", 0,
     false},
};
// clang-format on

class ProcessGroup : public testing::TestWithParam<Group> {};

TEST_P(ProcessGroup, IsStoppedOnlyBeyondTheMost)
{
    const Group& row = GetParam();
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    options.end_whole_group = true;
    options.most_processes = row.most_processes;
    RunResult run = run_command({"sh", "-c", row.script}, "", options);
    EXPECT_EQ(run.too_many_processes, row.stopped);
    EXPECT_FALSE(run.timed_out);
    if (row.stopped) {
        EXPECT_FALSE(run.exited());
        EXPECT_GT(run.group_processes, row.most_processes);
        EXPECT_EQ(describe_end(run),
                  "killed with " + std::to_string(run.group_processes) + " processes running");
        EXPECT_LT(run.seconds, 2.0) << "stopped when counted, not at the time limit";
    } else {
        EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run);
        EXPECT_EQ(run.out, "done\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessGroup, testing::ValuesIn(groups), rows::name_of<Group>);

// A command that says on a descriptor when its program starts (a
// sandbox): the time limit counts from that line until the line that says
// the program has ended, and the command's own time before and after is
// bounded by the stage limit (2 s here). Each row leaves
// more than half a second between what it does and its limit, so that a
// busy machine does not change the verdict.
struct Stages : rows::Named {
    std::string script;  // run by sh -c, given the descriptor as 3
    milliseconds timeout;
    bool timed_out;
    double at_least;  // seconds the run took
    double at_most;
};

// clang-format off
const Stages stages[] = {
    {{"slow_start_not_counted"}, "sleep 1.2; echo started >&3; sleep 0.2",
     milliseconds(1000), false, 1.4, 4.0},
    {{"program_time_counted"}, "echo started >&3; sleep 5", milliseconds(500), true, 0.5, 2.0},
    {{"a_line_ends_at_its_line_end"}, "printf star >&3; sleep 0.8; echo ted >&3; sleep 0.3",
     milliseconds(1000), false, 1.1, 4.0},
    {{"start_never_said"}, "sleep 5", milliseconds(500), true, 2.0, 3.5},
    {{"time_after_the_end_not_counted"}, "echo started >&3; sleep 0.2; echo ended >&3; sleep 1.3",
     milliseconds(1000), false, 1.5, 4.0},
    {{"time_after_the_end_bounded"}, "echo started >&3; echo ended >&3; sleep 5",
     milliseconds(1000), true, 2.0, 3.5},
};
// clang-format on

class ProcessStages : public testing::TestWithParam<Stages> {};

TEST_P(ProcessStages, TimeOnlyTheProgram)
{
    const Stages& row = GetParam();
    RunOptions options;
    options.timeout = row.timeout;
    options.stage_descriptor = 3;
    options.stage_limit = std::chrono::seconds(2);
    RunResult run = run_command({"sh", "-c", row.script}, "", options);
    EXPECT_EQ(run.timed_out, row.timed_out) << describe_end(run);
    if (!row.timed_out) {
        EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run);
    }
    EXPECT_GE(run.seconds, row.at_least);
    EXPECT_LE(run.seconds, row.at_most);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessStages, testing::ValuesIn(stages), rows::name_of<Stages>);

// What a run started and left in its process group when it ended by
// itself ends with it (RunOptions::end_whole_group), one process as well
// as several, a grandchild too; and the run does not wait for them.
struct LeftBehind : rows::Named {
    std::string script;  // run by sh -c; prints the number of each process it leaves, a line each
};

// clang-format off
const LeftBehind left_behind[] = {
    {{"one_process_left"}, "sleep 30 & echo $!"},
    {{"two_processes_left"}, "sleep 30 & echo $!; sleep 30 & echo $!"},
    {{"a_grandchild_left"}, "sh -c 'sleep 30 & echo $!'"},
};
// clang-format on

// Whether the process runs (a zombie has ended; a process gone has no stat).
bool still_running(pid_t pid)
{
    std::string stat = process_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return false;
    return stat.compare(name_end, 3, ") Z") != 0;
}

class ProcessLeftBehind : public testing::TestWithParam<LeftBehind> {};

TEST_P(ProcessLeftBehind, EndsWithTheRun)
{
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    options.end_whole_group = true;
    RunResult run = run_command({"sh", "-c", GetParam().script}, "", options);
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run);
    EXPECT_LT(run.seconds, 5.0) << "the run waited for what it left";
    std::istringstream numbers(run.out);
    std::vector<pid_t> left;
    for (pid_t pid = 0; numbers >> pid;)
        left.push_back(pid);
    ASSERT_FALSE(left.empty()) << run.out;
    for (pid_t pid : left) {
        EXPECT_FALSE(still_running(pid)) << "process " << pid << " was left running";
        if (still_running(pid))
            ::kill(pid, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessLeftBehind, testing::ValuesIn(left_behind),
                         rows::name_of<LeftBehind>);

// What a command finds in its environment: the sanitizers' settings,
// given to it while the runner's own environment stays as it was (a
// setenv in one thread frees the list another thread's getenv reads);
// the caller's settings replace them; a cleared environment has only the
// caller's.
struct Environment : rows::Named {
    std::vector<std::string> given;  // RunOptions::environment
    bool cleared;                    // RunOptions::clear_environment
    std::string seen;                // what the command prints of it
};

// clang-format off
const Environment environments[] = {
    {{"sanitizers_stop_at_a_finding"}, {}, false,
     "[abort_on_error=1:detect_leaks=1] [abort_on_error=1:halt_on_error=1:print_stacktrace=1] []\n"},
    {{"caller_replaces_a_setting"}, {"ASAN_OPTIONS=detect_leaks=0", "EXTRA=1"}, false,
     "[detect_leaks=0] [abort_on_error=1:halt_on_error=1:print_stacktrace=1] [1]\n"},
    {{"cleared_has_only_the_callers"}, {"EXTRA=2"}, true, "[] [] [2]\n"},
};
// clang-format on

class ProcessEnvironment : public testing::TestWithParam<Environment> {};

TEST_P(ProcessEnvironment, IsGivenNotSet)
{
    const Environment& row = GetParam();
    std::vector<std::pair<std::string, std::string>> outside;  // to set again after
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name); value != nullptr)
            outside.emplace_back(name, value);
        ::unsetenv(name);
    }
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    options.environment = row.given;
    options.clear_environment = row.cleared;
    RunResult run = run_command(
        {"/bin/sh", "-c", R"(echo "[$ASAN_OPTIONS] [$UBSAN_OPTIONS] [$EXTRA]")"}, "", options);
    EXPECT_EQ(run.out, row.seen);
    EXPECT_EQ(std::getenv("ASAN_OPTIONS"), nullptr) << "the runner's environment was changed";
    EXPECT_EQ(std::getenv("UBSAN_OPTIONS"), nullptr) << "the runner's environment was changed";
    for (const auto& [name, value] : outside)
        ::setenv(name.c_str(), value.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessEnvironment, testing::ValuesIn(environments),
                         rows::name_of<Environment>);

// A run in the sandbox stopped by one of its limits is named by the limit,
// and one that failed by itself is not; under bubblewrap and without it
// (the tests run twice: .without_bubblewrap). Small limits, so that a row
// fills its limit in milliseconds.
struct Confined : rows::Named {
    std::vector<std::string> argv;
    Limits limits;
    std::string limit_met;  // RunResult::limit_met
    std::string described;  // describe_end of the run
    // Where bubblewrap reads the run otherwise; empty: as described.
    std::string described_under_bubblewrap = {};
    // Whether the row holds under bubblewrap, or only without it.
    bool under_bubblewrap = true;
};

Limits memory_of(std::size_t megabytes)
{
    Limits limits;
    limits.memory_megabytes = megabytes;
    return limits;
}

Limits file_of(std::size_t megabytes)
{
    Limits limits;
    limits.file_megabytes = megabytes;
    return limits;
}

// clang-format off
const Confined confined[] = {
    // Nothing said of memory, which it held near its limit when it crashed.
    // Only without bubblewrap: in its namespace of processes, the peak of
    // the program does not reach the runner's wait (bwrap 0.8 gives its
    // own, about 2 MB).
    {{"memory_held_near_the_limit_named"}, {HOLDS_MEMORY_PATH}, memory_of(32),
     "used more memory than the limit of 32 MB",
     "killed by signal 11 (segmentation fault: memory that is not the program's was used)", "",
     false},
    {{"failure_far_from_the_memory_limit"}, {"sh", "-c", "echo oops >&2; exit 1"}, Limits{}, "",
     "exit status 1"},
    // A build with the sanitizers has no limit on memory, nor is its
    // failure taken for one.
    {{"no_limit_on_memory_none_met"}, {"sh", "-c", "exit 1"}, memory_of(0), "", "exit status 1"},
    {{"file_size_limit_named"}, {"sh", "-c", "exec head -c 2000000 /dev/zero > written"},
     file_of(1), "wrote more than 1 MB to a file", "killed by signal 25 (file too large: it wrote past the limit on a file's size)"},
    // The exit status is the program's own, but under bubblewrap, which
    // reports such a status as a signal (docs/grading.md: a known limit).
    {{"exit_status_above_128"}, {"sh", "-c", "exit 130"}, Limits{}, "", "exit status 130",
     "killed by signal 2 (Interrupt)"},
};
// clang-format on

class SandboxLimit : public testing::TestWithParam<Confined> {};

TEST_P(SandboxLimit, IsNamedWhenMet)
{
    const Confined& row = GetParam();
    if (sandbox_isolates() && !row.under_bubblewrap)
        GTEST_SKIP() << "holds only without bubblewrap: the .without_bubblewrap run has it";
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    RunResult run = run_sandboxed(row.argv, "", options, row.limits);
    EXPECT_EQ(run.limit_met, row.limit_met) << describe_end(run) << "\n" << run.err;
    const std::string& described = sandbox_isolates() && !row.described_under_bubblewrap.empty()
                                       ? row.described_under_bubblewrap
                                       : row.described;
    EXPECT_EQ(describe_end(run), described) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, SandboxLimit, testing::ValuesIn(confined), rows::name_of<Confined>);

// The report's line says which protection is in force, with the figures
// of the limits that always hold.
TEST(SandboxReport, SaysWhatProtects)
{
    const std::string limits =
        "limits (a file 16 MB, 32 processes and threads, 64 open files, memory 256 MB but with "
        "the sanitizers, processor time, no core dumps)";
    if (std::getenv("SANDBOX_NO_BUBBLEWRAP") != nullptr) {
        EXPECT_FALSE(sandbox_isolates()) << "SANDBOX_NO_BUBBLEWRAP=1 left bubblewrap in use";
    }
    const std::string hidden =
        "only the system's folders, read-only, and a private folder; the environment cleared";
    std::string expected;
    if (sandbox_tells_network())
        expected =
            "sandbox: bubblewrap (no network, a try to use it named; " + hidden + ") and " + limits;
    else if (sandbox_isolates())
        expected = "sandbox: bubblewrap (no network; " + hidden + ") and " + limits;
    else
        expected = "sandbox: " + limits +
                   ", a private folder and the environment cleared, without bubblewrap (not "
                   "installed, or it may not make its namespaces here): a version could read "
                   "the teacher's files and use the network" +
                   (::geteuid() == 0 ? ", and write where anyone may (it runs as nobody)"
                                     : ", and write wherever the teacher may");
    EXPECT_EQ(sandbox_protection(), expected);
}

// Where bubblewrap is installed and may make its namespaces here (tried
// by hand, as the sandbox runs it: as nobody under root), the sandbox
// uses it: a sandbox whose bubblewrap fails would leave every run to the
// fallback, and the promises of bubblewrap untested, unseen.
TEST(SandboxReport, UsesBubblewrapWhereItWorks)
{
    if (std::getenv("SANDBOX_NO_BUBBLEWRAP") != nullptr)
        GTEST_SKIP() << "bubblewrap made unavailable";
    std::vector<std::string> argv;
    if (::geteuid() == 0)
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), {"bwrap", "--unshare-all", "--ro-bind", "/", "/", "true"});
    RunOptions options;
    options.timeout = std::chrono::seconds(10);
    RunResult tried;
    try {
        tried = run_command(argv, "", options);
    } catch (const std::runtime_error& not_installed) {
        GTEST_SKIP() << not_installed.what();
    }
    if (!tried.exited() || tried.status != 0)
        GTEST_SKIP() << "bubblewrap may not make its namespaces here: " << tried.err;
    EXPECT_TRUE(sandbox_isolates()) << sandbox_protection();
}

// Work spread over threads: every item done once, whatever the number at
// once (none is one), and a failure of one item thrown once the others
// are done.
struct Spread : rows::Named {
    std::size_t count;
    std::size_t at_once;
    std::size_t failing;  // the item that throws, or count for none
};

// clang-format off
const Spread spreads[] = {
    {{"more_items_than_at_once"}, 7, 3, 7},
    {{"more_at_once_than_items"}, 2, 8, 2},
    {{"none_at_once_is_one"}, 3, 0, 3},
    {{"failure_thrown_after_the_others"}, 6, 2, 1},
};
// clang-format on

class ForEachAtOnce : public testing::TestWithParam<Spread> {};

TEST_P(ForEachAtOnce, DoesEveryItemOnce)
{
    const Spread& row = GetParam();
    std::vector<std::atomic<int>> calls(row.count);
    auto work = [&](std::size_t i) {
        calls[i]++;
        if (i == row.failing)
            throw std::runtime_error("item " + std::to_string(i));
    };
    std::string thrown;
    try {
        for_each_at_once(row.count, row.at_once, work);
    } catch (const std::runtime_error& failure) {
        thrown = failure.what();
    }
    EXPECT_EQ(thrown, row.failing < row.count ? "item " + std::to_string(row.failing) : "");
    for (std::size_t i = 0; i < row.count; i++)
        EXPECT_EQ(calls[i].load(), 1) << "item " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, ForEachAtOnce, testing::ValuesIn(spreads), rows::name_of<Spread>);

// The cores a thread may use are those of its affinity mask, as taskset
// or a container sets it: limited to one, this thread may use one.
TEST(UsableCores, AreThoseOfTheAffinityMask)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usable_cores(), static_cast<std::size_t>(CPU_COUNT(&all)));
    int first = 0;
    while (CPU_ISSET(first, &all) == 0)
        first++;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    std::size_t cores = usable_cores();
    ::sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(cores, 1U);
}

}  // namespace
