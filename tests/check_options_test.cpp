// check's command line as documented: every accepted extension in both
// letter cases, each compiled in its language, time limits that are not
// whole seconds, the exit status of each way to misuse it, and
// results.json's expected values taken from the table, not from the run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "process.hpp"
#include "run_check.hpp"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed after it.
struct Scratch {
    fs::path path;
    explicit Scratch(const std::string& name) : path(fs::path(testing::TempDir()) / name)
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { fs::remove_all(path); }
    [[nodiscard]] std::string file(const std::string& name, const std::string& text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// greeting in C that is not C++ ("new" is a name in C, a keyword in C++),
// and in C++ that is not C: each compiles only in its own language.
const char* const greeting_in_c =
    "#include <stdio.h>\nint main(void)\n{\n    const char* new = \"Dobar dan.\";\n"
    "    printf(\"%s\\n\", new);\n    return 0;\n}\n";
const char* const greeting_in_cpp =
    "#include <cstdio>\nint main()\n{\n    std::printf(\"Dobar dan.\\n\");\n    return 0;\n}\n";

struct Extension : rows::Named {
    std::string extension;
    const char* source;  // in the language the extension names
};

// clang-format off
const Extension extensions[] = {
    {{"c"}, ".c", greeting_in_c},       {{"C"}, ".C", greeting_in_c},
    {{"cpp"}, ".cpp", greeting_in_cpp}, {{"CPP"}, ".CPP", greeting_in_cpp},
    {{"cc"}, ".cc", greeting_in_cpp},   {{"CC"}, ".CC", greeting_in_cpp},
    {{"cxx"}, ".cxx", greeting_in_cpp}, {{"CXX"}, ".CXX", greeting_in_cpp},
};
// clang-format on

class CheckExtension : public testing::TestWithParam<Extension> {};

TEST_P(CheckExtension, IsCompiledAndChecked)
{
    Scratch scratch("extension_" + GetParam().name);
    std::string file = scratch.file("greeting" + GetParam().extension, GetParam().source);
    RunResult run = run_check({"--no-sanitize", "greeting", file});
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("\nPASS greeting\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckExtension, testing::ValuesIn(extensions),
                         rows::name_of<Extension>);

// A file whose name begins with '-', given after "--" in its own folder:
// a file, not an option, to check and to the compiler.
TEST(CheckFileName, LikeAnOptionIsAFile)
{
    Scratch scratch("file_like_an_option");
    (void)scratch.file("-o.c", greeting_in_c);
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = scratch.path.string();
    RunResult run =
        run_command({CHECK_PATH, "--no-sanitize", "--", "greeting", "-o.c"}, "", options);
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("\nPASS greeting\n"), std::string::npos) << run.out;
}

// A time limit of a fraction of a second is kept and said as given.
struct Limit : rows::Named {
    std::string seconds;
};

const Limit limits[] = {{{"half_a_second"}, "0.5"}, {{"a_second_and_a_half"}, "1.5"}};

class CheckTimeout : public testing::TestWithParam<Limit> {};

TEST_P(CheckTimeout, IsKeptAndSaidAsGiven)
{
    RunResult run = run_check({"--no-sanitize", "--timeout", GetParam().seconds, "array_sort",
                               std::string(FIXTURES_DIR) + "/hangs_after_output_array_sort.cpp"});
    EXPECT_TRUE(run.exited() && run.status == 1) << describe_end(run) << "\n" << run.err;
    std::string said = "still running after " + GetParam().seconds + " s";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckTimeout, testing::ValuesIn(limits), rows::name_of<Limit>);

// Every way to misuse check ends it with status 2, and nothing is run.
struct Misuse : rows::Named {
    std::vector<std::string> arguments;
};

const std::string a_fixture = std::string(FIXTURES_DIR) + "/correct_prime_by_trial.cpp";

// clang-format off
const Misuse misuses[] = {
    {{"no_arguments"}, {}},
    {{"no_file"}, {"prime_by_trial"}},
    {{"no_program"}, {a_fixture}},
    {{"no_such_program"}, {"prime_by_trail", a_fixture}},
    {{"no_such_file"}, {"prime_by_trial", "no_such_file.cpp"}},
    {{"a_folder"}, {"prime_by_trial", FIXTURES_DIR}},
    {{"unknown_option"}, {"--frobnicate", "prime_by_trial", a_fixture}},
    {{"timeout_not_a_number"}, {"--timeout", "abc", "prime_by_trial", a_fixture}},
    {{"timeout_negative"}, {"--timeout", "-1", "prime_by_trial", a_fixture}},
    {{"timeout_zero"}, {"--timeout", "0", "prime_by_trial", a_fixture}},
    {{"timeout_without_value"}, {"prime_by_trial", a_fixture, "--timeout"}},
    {{"sanitize_and_no_sanitize"}, {"--sanitize", "--no-sanitize", "prime_by_trial", a_fixture}},
    {{"three_arguments"}, {"prime_by_trial", a_fixture, a_fixture}},
    {{"unknown_language"}, {"--lang", "xx", "prime_by_trial", a_fixture}},
    {{"language_without_value"}, {"prime_by_trial", a_fixture, "--lang"}},
};
// clang-format on

class CheckMisuse : public testing::TestWithParam<Misuse> {};

TEST_P(CheckMisuse, EndsWithStatus2)
{
    RunResult run = run_check(GetParam().arguments);
    EXPECT_TRUE(run.exited() && run.status == 2) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_EQ(run.out.find("PASS"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckMisuse, testing::ValuesIn(misuses), rows::name_of<Misuse>);

// check's own texts beside its report, in the language asked for: --help
// (CLI11's headings too), the usage and a misspelt program's name; English
// under LANG=C. No Croatian locale is generated on the test's machine.
struct Spoken : rows::Named {
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> shows;  // parts of the standard output and error
    std::string lacks;
};

const std::vector<std::string> in_croatian = {"LC_ALL=", "LC_MESSAGES=", "LANG=hr_HR.UTF-8"};
const std::vector<std::string> in_c = {"LC_ALL=", "LC_MESSAGES=", "LANG=C"};

// clang-format off
const Spoken spoken[] = {
    {{"help_by_option"}, in_c, {"--lang", "hr", "--help"}, 0,
     {"\nUpotreba: ", " [OPCIJE] [PROGRAM] [FILE]\n", "\nOpcije:\n", "\nPoložajni argumenti:\n",
      "  --timeout BROJ:POZITIVAN=3  koliko sekundi slučaj smije trajati\n",
      "  --lang JEZIK:{en,hr}", "\nProgrami, po temama:\n", "\nNa primjer: check prime_by_trial moj.cpp\n"},
     "Usage"},
    {{"help_by_environment"}, in_croatian, {"--help"}, 0,
     {"\nUpotreba: ", "Ispiši ovu pomoć i završi"}, "Usage"},
    {{"help_in_english"}, in_c, {"--help"}, 0,
     {"\nUsage: ", "\nThe programs, by topic:\n", "  --lang LANGUAGE:{en,hr}",
      "\nFor example: check prime_by_trial moj.cpp\n"}, "Upotreba"},
    {{"usage"}, in_croatian, {}, 2,
     {"upotreba: check PROGRAM FILE\n", "  check --help navodi programe i opcije\n"}, "usage"},
    {{"misspelt_program"}, in_croatian, {"prime_by_trail", a_fixture}, 2,
     {"check: u tečaju nema programa prime_by_trail; možda prime_by_trial?\n"}, "did you mean"},
    {{"file_without_program"}, in_croatian, {"--lang", "hr", "prime_by_trial"}, 2,
     {"check: koja datoteka? Navedi svoju inačicu nakon imena programa: check prime_by_trial "
      "moj.cpp\n"}, "which file"},
};
// clang-format on

class CheckSpeaks : public testing::TestWithParam<Spoken> {};

TEST_P(CheckSpeaks, TheLanguageAskedFor)
{
    const Spoken& s = GetParam();
    std::vector<std::string> argv = {CHECK_PATH};
    argv.insert(argv.end(), s.arguments.begin(), s.arguments.end());
    RunOptions options;
    options.environment = s.environment;
    RunResult run = run_command(argv, "", options);
    std::string all = run.out + run.err;
    EXPECT_TRUE(run.exited() && run.status == s.status) << describe_end(run) << "\n" << all;
    for (const std::string& part : s.shows)
        EXPECT_NE(all.find(part), std::string::npos) << "lacks:\n" << part << "\nin:\n" << all;
    EXPECT_EQ(all.find(s.lacks), std::string::npos) << "holds " << s.lacks << " in:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckSpeaks, testing::ValuesIn(spoken), rows::name_of<Spoken>);

// results.json's expected output and status are the table's, whatever the
// version did: a version that returns 1 expects 0, a failed read expects 1.
TEST(CheckJson, ExpectsWhatTheTableExpects)
{
    Scratch scratch("json_expected");
    std::string results = (scratch.path / "results.json").string();
    std::string version = scratch.file("always_1.c", "#include <stdio.h>\nint main(void)\n{\n"
                                                     "    printf(\" Upisi broj n: \");\n"
                                                     "    return 1;\n}\n");
    RunResult run = run_check({"--no-sanitize", "--json", results, "prime_by_trial", version});
    ASSERT_TRUE(run.exited() && run.status == 1) << describe_end(run) << run.out << run.err;
    nlohmann::json tests = nlohmann::json::parse(std::ifstream(results))["tests"];
    const ProgramCases& table = *table_of("prime_by_trial");
    ASSERT_EQ(tests.size(), table.cases.size());
    for (std::size_t i = 0; i < tests.size(); i++) {
        const Case& c = table.cases[i];
        EXPECT_EQ(tests[i]["name"], c.name);
        EXPECT_EQ(tests[i]["expected_exit_status"], c.status) << c.name;
        EXPECT_EQ(tests[i]["exit_status"], 1) << c.name;
        EXPECT_EQ(tests[i]["expected"], c.output) << c.name;
        EXPECT_EQ(tests[i]["input"], c.input) << c.name;
        EXPECT_EQ(tests[i]["status"], c.status == 1 ? "pass" : "fail") << c.name;
    }
}

}  // namespace
