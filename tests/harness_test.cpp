// The harness's own facts: the tables cover the programs of the build, the
// README describes each as its source does, and the runner gives a
// program a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cases.hpp"
#include "course.hpp"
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

// The files of the README's example exercise, and its cases.toml as a
// teacher writes it before the outputs are recorded.
std::vector<std::string> example_course_texts()
{
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(EXAMPLE_COURSE_DIR)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string unrecorded;
        std::istringstream lines(texts.back());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("output = ", 0) != 0 && line.rfind("status = ", 0) != 0)
                unrecorded += line + "\n";
        }
        texts.push_back(unrecorded);
    }
    return texts;
}

// The README's example of an exercise is the course the tests load: each
// TOML text of "Add an exercise" stands in one of its files, as they are
// or before the outputs are recorded (the tests of check --course and
// --record run the commands it shows on the same course).
TEST(Readme, ExampleExerciseIsTheCourseTheTestsLoad)
{
    std::ifstream file(README_PATH);
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = readme.find("\n## Add an exercise\n");
    ASSERT_NE(start, std::string::npos) << "README.md has no section \"Add an exercise\"";
    std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    const std::vector<std::string> texts = example_course_texts();
    std::size_t blocks = 0;
    const std::string fence = "```toml\n";
    for (std::size_t at = section.find(fence); at != std::string::npos;
         at = section.find(fence, at + 1)) {
        // The block's lines, without the indent of the list item it stands in.
        std::size_t indent = at - section.rfind('\n', at) - 1;
        std::string block;
        std::istringstream lines(section.substr(at + fence.size()));
        for (std::string line; std::getline(lines, line) && line.find("```") == std::string::npos;)
            block += (line.size() > indent ? line.substr(indent) : "") + "\n";
        blocks++;
        bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(block) != std::string::npos;
        });
        EXPECT_TRUE(found) << "README's TOML is in no file of " << EXAMPLE_COURSE_DIR << ":\n"
                           << block;
    }
    EXPECT_GE(blocks, 3U) << "the example's course.toml and a case, before and after recording";
    // The example loads as a course, complete.
    Course example = load_course(EXAMPLE_COURSE_DIR);
    ASSERT_EQ(example.exercises.size(), 1U);
    EXPECT_EQ(example.exercises.front().program, "parity");
}

// The prompt each exercise's cases give is what its program prints when
// there is nothing to read (the gallery shows the typed input after it).
TEST(CaseTables, PromptIsWhatTheProgramPrintsBeforeItReads)
{
    for (const ProgramCases& table : case_tables()) {
        if (!reads_input(table))
            continue;
        EXPECT_EQ(run_program(table.program, "").out, prompt_of(table.program)) << table.program;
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
