// A program whose output cannot be written must not report success: with
// standard output on /dev/full (every write fails) or closed, each program,
// given its sample input, ends with status 1 and one line on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

struct LostOutput : rows::Named {
    std::string program;
    StandardOutput where;
};

std::vector<LostOutput> every_program_both_ways()
{
    std::vector<LostOutput> all;
    for (const ProgramCases& table : case_tables()) {
        all.push_back({{table.program + "__dev_full"}, table.program, StandardOutput::dev_full});
        all.push_back({{table.program + "__closed"}, table.program, StandardOutput::closed});
    }
    return all;
}

class WriteFailure : public testing::TestWithParam<LostOutput> {};

TEST_P(WriteFailure, EndsWithStatus1AndOneLine)
{
    const LostOutput& c = GetParam();
    RunOptions options;
    options.standard_output = c.where;
    RunResult run = run_program(c.program, table_of(c.program)->cases.front().input, options);

    ASSERT_TRUE(run.exited()) << describe_end(run) << "\nstandard error:\n" << visible(run.err);
    EXPECT_EQ(run.status, 1) << "a lost output was reported as success";
    EXPECT_TRUE(is_one_plain_line(run.err)) << "standard error:\n" << visible(run.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteFailure, testing::ValuesIn(every_program_both_ways()),
                         rows::name_of<LostOutput>);

}  // namespace
