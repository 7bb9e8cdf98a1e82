// check, run as a student runs it: small versions of programs, each with
// one kind of fault, and the verdict each must get. Then every program of
// the suite, given as its own source, must pass its own table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

RunResult run_check(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {CHECK_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    return run_command(argv, "", options);
}

struct Fixture : rows::Named {
    const char* program;
    std::string file;  // a fixture's file name, or a path
    std::vector<std::string> options;
    int status;           // check's exit status
    const char* verdict;  // a line, or part of one, that check must print
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const char* file)
{
    return std::string(FIXTURES_DIR) + "/" + file;
}

// One row a fixture: name, program, file, check's options, check's exit
// status, and a line (or part of one) that check must print.
// clang-format off
const Fixture fixtures[] = {
    {{"correct_version"}, "prime_by_trial", fixture("correct_prime_by_trial.cpp"), {}, 0,
     " passed, 0 failed\n"},
    {{"off_by_one_at_loop_bound"}, "distinct_prime_factors",
     fixture("off_by_one_distinct_prime_factors.cpp"), {}, 1,
     "\nFAIL n_6: different text\n"},
    {{"missing_final_newline"}, "greeting", fixture("missing_newline_greeting.cpp"), {}, 1,
     "\nFAIL greeting: a missing newline at the end\n"},
    {{"trailing_blanks"}, "greeting", fixture("trailing_blanks_greeting.c"), {}, 1,
     "\nFAIL greeting: trailing blanks\n"},
    {{"crash"}, "prime_by_trial", fixture("crash_prime_by_trial.cpp"), {}, 1,
     "\nFAIL n_even_large: crashed: segmentation fault"},
    {{"never_ends"}, "array_sort", fixture("never_ends_array_sort.c"), {"--timeout", "1"}, 1,
     "\nFAIL sorted: still running after 1 s: waiting for more input, or a loop that does not end?\n"},
    {{"waits_for_more_input"}, "prime_by_trial", fixture("waits_for_input_prime_by_trial.cpp"),
     {"--timeout", "1"}, 1,
     "\nFAIL empty_input: still running after 1 s"},
    {{"compile_error"}, "greeting", fixture("compile_error_greeting.cpp"), {}, 2,
     "compile_error_greeting.cpp does not compile\n"},
    {{"compile_error_as_the_compiler_printed_it"}, "greeting", fixture("compile_error_greeting.cpp"),
     {}, 2, "compile_error_greeting.cpp:6:32: error: expected "},
    {{"overflow_unseen_without_sanitizer"}, "polynomial_value",
     fixture("signed_overflow_polynomial_value.cpp"), {}, 0,
     " passed, 0 failed\n"},
    {{"overflow_caught_by_sanitizer"}, "polynomial_value",
     fixture("signed_overflow_polynomial_value.cpp"), {"--sanitize"}, 1,
     "\nFAIL wraps_to_negative: undefined behaviour or a memory error: "},
    {{"executable_instead_of_source"}, "prime_by_trial", PRIME_BY_TRIAL, {"--timeout", "1"}, 0,
     " passed, 0 failed\n"},
    {{"unknown_program"}, "prime", fixture("correct_prime_by_trial.cpp"), {}, 2,
     "the programs are:\n  prime_by_divisors\n"},
    {{"neither_source_nor_executable"}, "greeting", fixture("../CMakeLists.txt"), {}, 2,
     "is neither a C or C++ source file"},
};
// clang-format on

class Check : public testing::TestWithParam<Fixture> {};

TEST_P(Check, GivesTheVerdict)
{
    const Fixture& f = GetParam();
    std::vector<std::string> arguments = f.options;
    arguments.insert(arguments.end(), {f.program, f.file});
    RunResult run = run_check(arguments);
    std::string all = "\n" + run.out + run.err;
    EXPECT_TRUE(run.exited() && run.status == f.status)
        << describe_end(run) << ", expected exit status " << f.status << "\n"
        << all;
    EXPECT_NE(all.find(f.verdict), std::string::npos) << "expected to see:\n"
                                                      << visible(f.verdict) << "\nin:\n"
                                                      << all;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Check, testing::ValuesIn(fixtures), rows::name_of<Fixture>);

// check's whole report on a fixture, compared with the report kept in
// check_reports/: the layout of the report is what these pin. check runs
// in the fixtures' folder and is given the file by its name, as a student
// gives it.
struct Report : rows::Named {
    const char* program;
    const char* file;  // in check_fixtures/
    int status;
};

const Report reports[] = {
    {{"off_by_one_distinct_prime_factors"},
     "distinct_prime_factors",
     "off_by_one_distinct_prime_factors.cpp",
     1},
};

class CheckReport : public testing::TestWithParam<Report> {};

TEST_P(CheckReport, IsTheKeptReport)
{
    const Report& r = GetParam();
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = FIXTURES_DIR;
    RunResult run = run_command({CHECK_PATH, r.program, r.file}, "", options);
    EXPECT_TRUE(run.exited() && run.status == r.status) << describe_end(run) << "\n" << run.err;
    std::string difference =
        describe_difference(read_file(std::string(REPORTS_DIR) + "/" + r.name + ".txt"), run.out);
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CheckReport, testing::ValuesIn(reports), rows::name_of<Report>);

// The JSON results: exercism's shape (version 2), plus what a course
// platform needs to show each case.
TEST(Check, WritesJsonResults)
{
    std::string path = testing::TempDir() + "check_results.json";
    RunResult run = run_check({"--json", path, "distinct_prime_factors",
                               fixture("off_by_one_distinct_prime_factors.cpp")});
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    std::ifstream file(path);
    nlohmann::json results = nlohmann::json::parse(file);
    std::remove(path.c_str());

    EXPECT_EQ(results["version"], 2);
    EXPECT_EQ(results["status"], "fail");
    const ProgramCases& table = *table_of("distinct_prime_factors");
    ASSERT_EQ(results["tests"].size(), table.cases.size());
    for (std::size_t i = 0; i < table.cases.size(); i++) {
        const nlohmann::json& t = results["tests"][i];
        const Case& c = table.cases[i];
        EXPECT_EQ(t["name"], c.name);
        EXPECT_EQ(t["input"], c.input);
        EXPECT_EQ(t["expected"], c.output);
        EXPECT_EQ(t["output"], t["actual"]);
        EXPECT_TRUE(t["duration"].is_number());
        bool fails = c.name == "n_6" || c.name == "n_35" || c.name == "n_143";
        EXPECT_EQ(t["status"], fails ? "fail" : "pass") << c.name;
        EXPECT_EQ(t["message"].is_null(), !fails) << c.name;
        EXPECT_EQ(t["exit_status"], c.status) << c.name;
    }

    run = run_check({"--json", path, "greeting", fixture("compile_error_greeting.cpp")});
    ASSERT_EQ(run.status, 2);
    std::ifstream error_file(path);
    results = nlohmann::json::parse(error_file);
    std::remove(path.c_str());
    EXPECT_EQ(results["status"], "error");
    EXPECT_NE(results["message"].get<std::string>().find("error:"), std::string::npos);
}

// A Windows executable, with the test preset that runs the tables under
// Wine: in a new Wine prefix, whose making takes seconds, the first case
// must still pass within a short limit.
TEST(Check, RunsAWindowsExecutable)
{
    if (!target().windows)
        GTEST_SKIP() << "runs with the test preset of a Windows target (Wine)";
    std::string prefix = testing::TempDir() + "check-wine-prefix";
    std::filesystem::remove_all(prefix);
    RunOptions options;
    options.timeout = std::chrono::minutes(3);
    options.environment = {"WINEPREFIX=" + prefix};
    RunResult run = run_command(
        {CHECK_PATH, "--timeout", "2", "greeting", program_path("greeting")}, "", options);
    run_command({"wineserver", "-k"}, "", options);
    std::filesystem::remove_all(prefix);
    ASSERT_TRUE(run.exited()) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "starting Wine\nPASS greeting\n1 passed, 0 failed\n");
}

// Each program of the suite, compiled from its own source by check,
// passes its own table: check and the tables agree. The quick cases take
// milliseconds; a short limit keeps a hanging program from holding up the
// everyday run.
struct OwnSource : rows::Named {
    std::string path;
};

std::vector<OwnSource> own_sources()
{
    std::vector<OwnSource> all;
    for (const ProgramSource& program : suite_programs())
        all.push_back({{program.name}, program.path()});
    return all;
}

class CheckOwnSource : public testing::TestWithParam<OwnSource> {};

TEST_P(CheckOwnSource, PassesItsTable)
{
    RunResult run = run_check({"--timeout", "1", GetParam().name, GetParam().path});
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, CheckOwnSource, testing::ValuesIn(own_sources()),
                         rows::name_of<OwnSource>);

}  // namespace
