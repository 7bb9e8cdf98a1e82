// Runs every case of the case tables against the built programs: the exact
// standard output, the exit status, and what goes to standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "suite.hpp"
#include "verdict.hpp"
#include "visible_text.hpp"

namespace {

// Turns the case tables into parameterised tests: cases_where picks the slow or the other cases,
// the two instantiations at the end make test rows of them, and the test body runs the program on
// a row's input and judges the result. The rows point into the tables instead of copying them, so
// the tables must stay in place until the last test has run.
struct ProgramCase : rows::Named {
    const std::string* program;
    const Case* c;
};

std::vector<ProgramCase> cases_where(bool slow_ones)
{
    std::vector<ProgramCase> chosen;
    for (const ProgramCases& table : case_tables()) {
        for (const Case& c : table.cases) {
            // The program's name goes in front because GoogleTest refuses two tests of one name in
            // a suite, and cases of different programs may share theirs.
            if (c.slow == slow_ones)
                chosen.push_back({{table.program + "__" + c.name}, &table.program, &c});
        }
    }
    return chosen;
}

class Output : public testing::TestWithParam<ProgramCase> {};

TEST_P(Output, MatchesTable)
{
    const Case& c = *GetParam().c;
    // Asked before the run, so that an input this target cannot take counts as skipped, not
    // failed.
    std::string why_not = target().cannot_run(c.input);
    if (!why_not.empty())
        GTEST_SKIP() << "not on this target: " << why_not;
    RunOptions options;
    options.timeout = time_limit(c);
    RunResult run = run_program(*GetParam().program, c.input, options);

    Verdict verdict = judge(c, run);
    // Not an ASSERT: standard error is still checked below when the output is wrong.
    EXPECT_TRUE(verdict.passed) << verdict.summary << "\n" << verdict.details;

    if (c.status == 0) {
        EXPECT_EQ(run.err, "") << "a successful run writes nothing to standard error";
    } else {
        EXPECT_TRUE(is_one_plain_line(run.err)) << "expected one line on standard error, got:\n"
                                                << visible(run.err);
    }
}

INSTANTIATE_TEST_SUITE_P(Everyday, Output, testing::ValuesIn(cases_where(false)),
                         rows::name_of<ProgramCase>);
INSTANTIATE_TEST_SUITE_P(Slow, Output, testing::ValuesIn(cases_where(true)),
                         rows::name_of<ProgramCase>);

}  // namespace
