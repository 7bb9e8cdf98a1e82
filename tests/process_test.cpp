// The process layer's limits, each on both streams where it has two, and
// with values that are not whole seconds: how the run ended, what was kept
// and how the end is said in words; and the cores work may be spread over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sched.h>

#include "named_rows.hpp"
#include "parallel.hpp"
#include "process.hpp"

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
// sandbox): the time limit counts from that line, and the command's own
// time before it is bounded by the stage limit (2 s here). Each row leaves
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
