// Runs every case of the case tables against the built programs: the exact
// standard output, the exit status, and what goes to standard error.
#include <algorithm>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "suite.hpp"
#include "verdict.hpp"
#include "visible_text.hpp"

namespace {

struct ProgramCase : rows::Named {
    const std::string* program;
    const Case* c;
};

std::vector<ProgramCase> cases_where(bool slow_ones)
{
    std::vector<ProgramCase> chosen;
    for (const ProgramCases& table : case_tables()) {
        for (const Case& c : table.cases) {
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
    std::string why_not = target().cannot_run(c.input);
    if (!why_not.empty())
        GTEST_SKIP() << "not on this target: " << why_not;
    RunOptions options;
    options.timeout = time_limit(c);
    RunResult run = run_program(*GetParam().program, c.input, options);

    Verdict verdict = judge(c, run);
    EXPECT_TRUE(verdict.passed) << verdict.kind << "\n" << verdict.details;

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

// The tables cover the programs of the build, in the same order.
TEST(CaseTables, CoverEveryProgramOfTheBuild)
{
    std::vector<std::string> built;
    for (const ProgramSource& program : suite_programs())
        built.push_back(program.name);
    std::vector<std::string> tabled;
    for (const ProgramCases& table : case_tables()) {
        tabled.push_back(table.program);
        EXPECT_FALSE(table.cases.empty()) << table.program;
        EXPECT_FALSE(table.cases.front().slow) << table.program << ": the sample must be quick";
    }
    EXPECT_EQ(built, tabled);
}

// Every program's folder is a topic with a title: check lists the
// programs by topic.
TEST(CaseTables, EveryFolderIsATopic)
{
    for (const ProgramSource& program : suite_programs()) {
        bool titled = std::any_of(topics().begin(), topics().end(), [&](const Topic& topic) {
            return topic.folder == program.folder && !topic.title.empty();
        });
        EXPECT_TRUE(titled) << program.folder << " of " << program.name << " has no title";
    }
}

// The README's table of programs has a row for every program of the build.
TEST(Readme, ListsEveryProgram)
{
    std::ifstream file(README_PATH);
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(readme.empty()) << "cannot read " << README_PATH;
    for (const ProgramSource& program : suite_programs()) {
        std::string row = "| " + program.folder + " | " + program.name + " | ";
        EXPECT_NE(readme.find(row), std::string::npos) << "README.md has no row " << row;
    }
}

// The suite's programs write to a terminal, as at a keyboard, so that the
// C library writes out each line as it ends and a program that is killed
// or crashes has lost nothing it printed (Windows programs keep a pipe).
TEST(Runner, ProgramsWriteToATerminal)
{
    if (target().windows)
        GTEST_SKIP() << "a Windows program writes to a pipe";
    RunResult run = run_command({"sh", "-c", "test -t 1"}, "", on_target(RunOptions{}));
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run);
}

}  // namespace
