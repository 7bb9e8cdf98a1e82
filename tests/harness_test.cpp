// The harness's own facts: the tables cover the programs of the build, the
// README describes each as its source does, and the runner gives a
// program a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cases.hpp"
#include "suite.hpp"

namespace {

// The one-line lesson of a program: the first paragraph of its source's
// opening comment, without "name: " before it.
std::string lesson_line(const ProgramSource& program)
{
    std::ifstream file(program.path());
    std::string line;
    std::string lesson;
    while (std::getline(file, line) && line.rfind("//", 0) == 0 && line.size() > 3) {
        // Appended piece by piece: GCC 12 at -O3 warns (wrongly) about a
        // literal + std::string here.
        if (!lesson.empty())
            lesson += ' ';
        lesson += line.substr(3);
    }
    std::string name = program.name + ": ";
    return lesson.rfind(name, 0) == 0 ? lesson.substr(name.size()) : lesson;
}

std::string without_backticks(std::string text)
{
    std::erase(text, '`');
    return text;
}

// The build compiled the programs of the course, in its order (CMake reads
// only the lists of course.toml; the loader reads every field), and every
// exercise has cases, the first of them quick: the sample.
TEST(CaseTables, CoverEveryProgramOfTheBuild)
{
    std::vector<std::string> tabled;
    for (const ProgramCases& table : case_tables()) {
        tabled.push_back(table.topic + "/" + table.program);
        EXPECT_FALSE(table.cases.empty()) << table.program;
        EXPECT_FALSE(table.cases.front().slow) << table.program << ": the sample must be quick";
    }
    EXPECT_EQ(built_programs(), tabled);
}

// The README's table of programs has a row for every program of the
// build, and says what it shows in the words of the program's own opening
// comment (the README may set code in backticks), which the gallery shows.
TEST(Readme, ListsEveryProgramAsItsSourceDescribesIt)
{
    std::ifstream file(README_PATH);
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(readme.empty()) << "cannot read " << README_PATH;
    for (const ProgramSource& program : suite_programs()) {
        std::string row = "| " + program.folder + " | " + program.name + " | ";
        std::size_t at = readme.find(row);
        if (at == std::string::npos) {
            ADD_FAILURE() << "README.md has no row " << row;
            continue;
        }
        std::size_t start = at + row.size();
        std::string described = readme.substr(start, readme.find(" |", start) - start);
        EXPECT_EQ(without_backticks(described), lesson_line(program))
            << program.name << ": the README and the source's opening comment differ";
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
