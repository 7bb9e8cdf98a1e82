// grade, run as a teacher runs it: its command lines and exit statuses,
// what it writes for its options, then a class of hostile versions graded
// at once (each version's row, the files beside the class, the processes
// left, the pages' escaping, results.csv and each results.json).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cases.hpp"
#include "kinds.hpp"
#include "named_rows.hpp"
#include "process.hpp"
#include "process_files.hpp"
#include "sandbox.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of a test's own, removed at the end; others may enter it (the
// user nobody, whom the sandbox runs a program as under root).
struct Folder {
    fs::path path;
    Folder()
    {
        std::string name = testing::TempDir() + "grade-test-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path = name;
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// A class folder holding copies of these fixtures of the class.
fs::path class_of(const fs::path& folder, const std::vector<std::string>& versions)
{
    fs::path class_folder = folder / "class";
    fs::create_directories(class_folder);
    for (const std::string& version : versions)
        fs::copy(fs::path(CLASS_DIR) / version, class_folder / version,
                 fs::copy_options::recursive);
    return class_folder;
}

// Fixtures of the class copied into a class folder under other names
// (the name in the class, the fixture): a name a student chose, a hidden
// file, a folder of two sources.
using Copies = std::vector<std::pair<std::string, std::string>>;

void copy_into(const fs::path& class_folder, const Copies& copies)
{
    for (const auto& [name, fixture] : copies) {
        fs::create_directories((class_folder / name).parent_path());
        fs::copy_file(fs::path(CLASS_DIR) / fixture, class_folder / name);
    }
}

// A row's arguments, "CLASS" and "OUT..." put in.
std::vector<std::string> arguments_of(const std::vector<std::string>& row,
                                      const fs::path& class_folder, const fs::path& folder)
{
    std::vector<std::string> arguments;
    for (std::string argument : row) {
        if (argument == "CLASS")
            argument = class_folder.string();
        else if (argument.rfind("OUT", 0) == 0)
            argument = (folder / "out").string() + argument.substr(3);
        arguments.push_back(argument);
    }
    return arguments;
}

RunResult run_grade(const std::vector<std::string>& arguments,
                    std::vector<std::string> environment = {})
{
    std::vector<std::string> argv = {GRADE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunOptions options;
    options.timeout = std::chrono::minutes(5);
    options.environment = std::move(environment);
    return run_command(argv, "", options);
}

// grade's command lines: each exit status it documents. "CLASS" stands
// for a fresh class folder of the row's versions, "OUT" for a folder for
// the report.
struct Command : rows::Named {
    std::vector<std::string> versions;
    std::vector<std::string> arguments;
    int status;
    std::string shows;  // a part of what grade prints
    Copies copies = {};
};

// clang-format off
const Command commands[] = {
    {{"every_version_passes"}, {"correct.cpp", "folder_student"},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"}, 0, "2 versions graded: "},
    {{"a_version_fails"}, {"correct.cpp", "off_by_one.cpp"},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"}, 1, "2 versions graded: "},
    {{"a_version_does_not_compile"}, {"compile_error.cpp"},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"}, 1, "1 versions graded: "},
    {{"no_arguments"}, {}, {}, 2, "PROGRAM is required"},
    {{"no_folder"}, {}, {"prime_by_trial"}, 2, "FOLDER is required"},
    {{"folder_that_does_not_exist"}, {}, {"prime_by_trial", "OUT/nowhere"}, 2, "nowhere"},
    {{"unknown_program"}, {"correct.cpp"}, {"prime", "CLASS"}, 2,
     "grade: no program prime in the course"},
    {{"unknown_format"}, {"correct.cpp"}, {"--format", "moodle", "prime_by_trial", "CLASS"}, 2,
     "moodle"},
    {{"unknown_option"}, {"correct.cpp"}, {"--fast", "prime_by_trial", "CLASS"}, 2, "--fast"},
    {{"empty_folder"}, {}, {"--out", "OUT", "prime_by_trial", "CLASS"}, 2, "grade: no versions in "},
    {{"only_a_hidden_file"}, {}, {"--out", "OUT", "prime_by_trial", "CLASS"}, 2,
     "grade: no versions in ", {{".kopija.cpp", "correct.cpp"}}},
    {{"only_a_hidden_folder"}, {}, {"--out", "OUT", "prime_by_trial", "CLASS"}, 2,
     "grade: no versions in ", {{".git/main.cpp", "correct.cpp"}}},
    {{"only_a_file_that_is_not_a_source"}, {}, {"--out", "OUT", "prime_by_trial", "CLASS"}, 2,
     "grade: no versions in ", {{"correct.txt", "correct.cpp"}}},
    // Neither of two sources is the student's version: it is not checked.
    {{"folder_of_two_sources"}, {}, {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"},
     1, "1 versions graded: ",
     {{"ana/prvi.cpp", "correct.cpp"}, {"ana/drugi.cpp", "copy_of_correct.cpp"}}},
    {{"help"}, {}, {"--help"}, 0, "--hide-expected"},
};
// clang-format on

class GradeCommand : public testing::TestWithParam<Command> {};

TEST_P(GradeCommand, EndsWithItsStatus)
{
    const Command& c = GetParam();
    Folder folder;
    fs::path class_folder = class_of(folder.path, c.versions);
    copy_into(class_folder, c.copies);
    RunResult run = run_grade(arguments_of(c.arguments, class_folder, folder.path));
    std::string all = run.out + run.err;
    EXPECT_TRUE(run.exited() && run.status == c.status)
        << describe_end(run) << ", expected exit status " << c.status << "\n"
        << all;
    EXPECT_NE(all.find(c.shows), std::string::npos) << "expected to see:\n"
                                                    << c.shows << "\nin:\n"
                                                    << all;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, GradeCommand, testing::ValuesIn(commands),
                         rows::name_of<Command>);

// What grade writes for the options a teacher gives it and the names a
// student chose: parts that files of OUT hold, or must not hold. "CLASS"
// and "OUT" stand as in the commands above.
struct Report : rows::Named {
    Copies copies;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> holds;  // a file of OUT, a part of it
    std::vector<std::pair<std::string, std::string>> lacks = {};
};

// clang-format off
const Report reports[] = {
    // correct.cpp is a prime_by_divisors too, quick on its slow cases; it
    // passes, so check would run the sanitizers' build now but for the flag.
    {{"slow_cases_and_no_sanitizers_given_to_check"}, {{"correct.cpp", "correct.cpp"}},
     {"--slow", "--no-sanitize", "--out", "OUT", "prime_by_divisors", "CLASS"},
     {{"results.csv", ",not_a_number,n_int_max,n_2147483646\ncorrect,14,14,"}},
     {{"students/1-correct.html", "checking for undefined behaviour"}}},
    {{"time_limit_given_to_check"}, {{"sleeps.c", "sleeps.c"}},
     {"--no-sanitize", "--timeout", "0.5", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"students/1-sleeps.json", "\"still running after 0.5 s"}}},
    // check's compiler messages (its standard error) on the page, the source
    // numbered from 1 as the messages number it, the name quoted in the csv.
    {{"name_with_a_comma_does_not_compile"}, {{"horvat, ana.cpp", "compile_error.cpp"}},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"results.csv", "\n\"horvat, ana\",0,18,0,18,does_not_compile,does_not_compile,"},
      {"students/1-horvat__ana.html", "horvat, ana.cpp:18:13: error: "},
      {"students/1-horvat__ana.html", "\n  18 |     return 0\n  19 | }\n"}}},
    // 99 % alike by sim_c, each name linking to its own page.
    {{"pair_above_a_threshold_of_90"},
     {{"compile_error.cpp", "compile_error.cpp"}, {"off_by_one.cpp", "off_by_one.cpp"}},
     {"--no-sanitize", "--threshold", "90", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"index.html", "<li><a href=\"alike/1.html\">2 versions alike, up to "},
      {"index.html", "<a href=\"students/1-compile_error.html\">compile_error</a> "
                     "<a href=\"students/2-off_by_one.html\">off_by_one</a> </li>"},
      {"alike/1.html", "<tr><td><a href=\"../students/1-compile_error.html\">compile_error</a></td>"
                       "<td><a href=\"../students/2-off_by_one.html\">off_by_one</a></td><td>"}},
     {{"index.html", "No pair alike"}}},
    // A file named like an option is a student's version all the same;
    // its name, beginning with -, is neutralised in the csv (below).
    {{"name_like_an_option_is_checked"}, {{"-ana.cpp", "correct.cpp"}},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"results.csv", "\n\"'-ana\",18,18,18,18,passed,"}}},
    // Names a spreadsheet would take for formulas open as plain text: a
    // single quote first, in quotes; and a quote within doubled. The same
    // names escaped on the page.
    {{"names_like_formulas_neutralised_in_the_csv"},
     {{"=2+3.cpp", "correct.cpp"}, {"@SUM(1+1).cpp", "correct.cpp"}, {"+1.cpp", "correct.cpp"},
      {"\tHYPERLINK.cpp", "correct.cpp"}, {"\rcarriage.cpp", "correct.cpp"},
      {"=\"quoted\".cpp", "correct.cpp"}, {"a=1.cpp", "correct.cpp"}},
     {"--no-sanitize", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"results.csv", "\n\"'=2+3\",18,18,18,18,passed,"}, {"results.csv", "\n\"'@SUM(1+1)\",18,18,18,18,passed,"},
      {"results.csv", "\n\"'+1\",18,18,18,18,passed,"}, {"results.csv", "\n\"'\tHYPERLINK\",18,18,18,18,passed,"},
      {"results.csv", "\n\"'\rcarriage\",18,18,18,18,passed,"},
      {"results.csv", "\n\"'=\"\"quoted\"\"\",18,18,18,18,passed,"}, {"results.csv", "\na=1,18,18,18,18,passed,"},
      {"index.html", ">=&quot;quoted&quot;</a>"}},
     {{"results.csv", "\n=2+3,"}, {"results.csv", "\n@SUM"}, {"results.csv", "\n+1,"}}},
    {{"pair_below_a_threshold_of_100"},
     {{"compile_error.cpp", "compile_error.cpp"}, {"off_by_one.cpp", "off_by_one.cpp"}},
     {"--no-sanitize", "--threshold", "100", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"index.html", "<p>No pair alike at 100 % or more.</p>"}}},
    // In Croatian: the pages' headings, the kinds' words and check's
    // reports; the csv's columns and values and results.json's keys and
    // values as in English, since tools read them.
    {{"pages_in_croatian"}, {{"correct.cpp", "correct.cpp"}, {"off_by_one.cpp", "off_by_one.cpp"}},
     {"--lang", "hr", "--no-sanitize", "--threshold", "100", "--out", "OUT", "prime_by_trial", "CLASS"},
     {{"index.html", "<html lang=\"hr\">"}, {"index.html", "<title>prime_by_trial: razred</title>"},
      {"index.html", "<h1>prime_by_trial: 2 inačice</h1>"},
      {"index.html", "<th>student</th><th>prošlo</th><th>bodovi</th>"},
      {"index.html", "title=\"drugačiji tekst\">tekst</td>"},
      {"index.html", ">neuspjeli, po vrsti</td>"}, {"index.html", "<h2>Slične inačice</h2>"},
      {"index.html", "<p>Nema para sličnog 100 % ili više.</p>"},
      {"results.csv", "name,passed,total,score,max_score,n_97,"},
      {"results.csv", "\ncorrect,18,18,18,18,passed,"}, {"results.csv", ",different_text,"},
      {"students/2-off_by_one.html", "<html lang=\"hr\">"},
      {"students/2-off_by_one.html", "<h2>checkov izvještaj</h2>"},
      {"students/2-off_by_one.html", "\nNE PROLAZI n_9: drugačiji tekst\n"},
      {"students/2-off_by_one.html", "\n14 slučajeva prošlo, 4 slučaja pala\n"},
      {"students/2-off_by_one.json", "\"kind\": \"different_text\""},
      {"students/2-off_by_one.json", "\"status\": \"fail\""}},
     {{"index.html", "Versions alike"}, {"index.html", "failed, by kind"},
      {"students/2-off_by_one.html", "check's report"}}},
};
// clang-format on

class GradeReport : public testing::TestWithParam<Report> {};

TEST_P(GradeReport, WritesWhatItWasAskedFor)
{
    const Report& r = GetParam();
    Folder folder;
    fs::path class_folder = class_of(folder.path, {});
    copy_into(class_folder, r.copies);
    RunResult run = run_grade(arguments_of(r.arguments, class_folder, folder.path));
    ASSERT_TRUE(run.exited() && run.status <= 1) << describe_end(run) << "\n" << run.out << run.err;
    for (const auto& [file, part] : r.holds) {
        std::string text = read_file(folder.path / "out" / file);
        EXPECT_NE(text.find(part), std::string::npos) << file << " lacks:\n"
                                                      << part << "\nin:\n"
                                                      << text;
    }
    for (const auto& [file, part] : r.lacks) {
        std::string text = read_file(folder.path / "out" / file);
        EXPECT_TRUE(fs::exists(folder.path / "out" / file)) << file;
        EXPECT_EQ(text.find(part), std::string::npos) << file << " holds:\n"
                                                      << part << "\nin:\n"
                                                      << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, GradeReport, testing::ValuesIn(reports), rows::name_of<Report>);

// Gradescope's autograder, its folders simulated in a temporary folder:
// run_autograder grades /autograder/submission (a student's version, named
// as the student named it) and writes /autograder/results/results.json.
struct Autograded : rows::Named {
    std::string version;  // a fixture of the class
    std::string options;  // grade's, as make-archive keeps them
    int score;            // of 18
    std::string visibility;
    std::string failing;     // a case that fails
    std::string output;      // how its output begins
    std::string hides = {};  // what no output may hold
};

// clang-format off
const Autograded autograded[] = {
    {{"off_by_one"}, "off_by_one.cpp", "--no-sanitize", 14, "visible", "n_9",
     "different text\n  checks: 9 = 3 * 3: the trial divisor at the square root itself\n  input: 9\u21b5\n"},
    {{"off_by_one_expected_hidden"}, "off_by_one.cpp",
     "--no-sanitize --hide-expected --visibility after_due_date", 14, "after_due_date", "n_9",
     "different text\n  checks: 9 = 3 * 3: the trial divisor at the square root itself", "input:"},
    {{"does_not_compile"}, "compile_error.cpp", "--no-sanitize", 0, "visible", "n_97",
     "not run: the version does not compile"},
};
// clang-format on

class Gradescope : public testing::TestWithParam<Autograded> {};

TEST_P(Gradescope, WritesResultsOfTheSubmission)
{
    const Autograded& a = GetParam();
    Folder root;
    fs::create_directories(root.path / "submission");
    fs::create_directories(root.path / "source");
    fs::copy_file(fs::path(CLASS_DIR) / a.version, root.path / "submission" / "moj.cpp");
    write_file(root.path / "source" / "gradescope-program", "prime_by_trial\n");
    write_file(root.path / "source" / "gradescope-options", a.options + "\n");
    RunOptions options;
    options.timeout = std::chrono::minutes(5);
    options.environment = {"AUTOGRADER_ROOT=" + root.path.string(),
                           std::string("GRADE=") + GRADE_PATH};
    RunResult run = run_command({GRADESCOPE_DIR "/run_autograder"}, "", options);
    ASSERT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;

    nlohmann::json results =
        nlohmann::json::parse(read_file(root.path / "results" / "results.json"));
    const ProgramCases& table = *table_of("prime_by_trial");
    ASSERT_EQ(results["tests"].size(), table.cases.size()) << results.dump(2);
    int score = 0;
    for (std::size_t i = 0; i < table.cases.size(); i++) {
        const nlohmann::json& test = results["tests"][i];
        EXPECT_EQ(test["name"], table.cases[i].name);
        EXPECT_EQ(test["number"], std::to_string(i + 1));
        EXPECT_EQ(test["max_score"], 1);
        EXPECT_EQ(test["visibility"], a.visibility);
        EXPECT_EQ(test["status"], test["score"] == 1 ? "passed" : "failed");
        score += test["score"].get<int>();
        std::string output = test["output"];
        if (test["name"] == a.failing) {
            EXPECT_EQ(output.rfind(a.output, 0), 0U) << output;
        }
        if (!a.hides.empty()) {
            EXPECT_EQ(output.find(a.hides), std::string::npos) << output;
        }
    }
    EXPECT_EQ(score, a.score);
    EXPECT_EQ(results["score"], a.score);
    EXPECT_TRUE(results["execution_time"].is_number()) << results.dump(2);
    EXPECT_EQ(results["stdout_visibility"], "hidden") << "what grade prints is for the teacher";
    if (a.score == 0) {
        EXPECT_NE(results["output"].get<std::string>().find("moj.cpp:18:13: error: "),
                  std::string::npos)
            << results["output"];
    }
}

INSTANTIATE_TEST_SUITE_P(Submissions, Gradescope, testing::ValuesIn(autograded),
                         rows::name_of<Autograded>);

// A teacher's course whose cases are worth points of their own: Gradescope's
// autograder, run as Gradescope runs it, gives each case its points when it
// passes, each its maximum and its time, and their sum as the score; the
// class's results.csv the same sum and maximum.
// The example course, its cases worth points of their own (even 2,
// negative_odd 3, the others 1), in root/course; and a version that takes
// an odd number's remainder for 1, which fails negative_odd only.
std::string course_with_points(const fs::path& root)
{
    fs::copy(EXAMPLE_COURSE_DIR, root / "course", fs::copy_options::recursive);
    fs::path cases = root / "course/integers/parity/cases.toml";
    std::string text = read_file(cases);
    auto worth = [&text](const std::string& name, int points) {
        std::size_t at = text.find("name = \"" + name + "\"\n");
        text.insert(at, "points = " + std::to_string(points) + "\n");
    };
    worth("even", 2);
    worth("negative_odd", 3);
    write_file(cases, text);
    std::string version = read_file(fs::path(EXAMPLE_COURSE_DIR) / "integers/parity/parity.c");
    return version.replace(version.find("n % 2 == 0"), 10, "n % 2 != 1");
}

TEST(Gradescope, GivesEachCaseItsPoints)
{
    Folder root;
    std::string reference = course_with_points(root.path);
    fs::create_directories(root.path / "submission");
    fs::create_directories(root.path / "source");
    write_file(root.path / "submission" / "moj.c", reference);
    write_file(root.path / "source" / "gradescope-program", "parity\n");
    write_file(root.path / "source" / "gradescope-options",
               "--no-sanitize --course " + (root.path / "course").string() + "\n");
    RunOptions options;
    options.timeout = std::chrono::minutes(5);
    options.environment = {"AUTOGRADER_ROOT=" + root.path.string(),
                           std::string("GRADE=") + GRADE_PATH};
    RunResult run = run_command({GRADESCOPE_DIR "/run_autograder"}, "", options);
    ASSERT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
    nlohmann::json results =
        nlohmann::json::parse(read_file(root.path / "results" / "results.json"));
    const std::vector<std::pair<int, int>> scores = {{1, 1}, {2, 2}, {0, 3}, {1, 1}, {1, 1}};
    ASSERT_EQ(results["tests"].size(), scores.size()) << results.dump(2);
    for (std::size_t i = 0; i < scores.size(); i++) {
        const nlohmann::json& test = results["tests"][i];
        EXPECT_EQ(test["score"], scores[i].first) << test.dump();
        EXPECT_EQ(test["max_score"], scores[i].second) << test.dump();
        EXPECT_GT(test["execution_time"].get<double>(), 0) << test.dump();
    }
    EXPECT_EQ(results["score"], 5);

    fs::create_directories(root.path / "class");
    write_file(root.path / "class" / "ivo.c", reference);
    run = run_grade({"--course", (root.path / "course").string(), "--no-sanitize", "--out",
                     (root.path / "out").string(), "parity", (root.path / "class").string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(read_file(root.path / "out/results.csv")
                  .find("\nivo,4,5,5,8,passed,passed,different_text,"),
              std::string::npos)
        << read_file(root.path / "out/results.csv");
}

// GitHub Classroom's workflow as grade --classroom writes it, its steps run
// as plain commands in the folders the workflow checks out (the student's
// repository in student/, the suite in suite/ with check built): a test a
// case, and the points of those that pass add up to Gradescope's score.
TEST(Classroom, WorkflowGivesEachCaseItsPoints)
{
    Folder root;
    std::string version = course_with_points(root.path);
    RunResult run =
        run_grade({"--course", (root.path / "course").string(), "--classroom", "parity"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string workflow = run.out;
    EXPECT_NE(workflow.find("  PROGRAM: parity "), std::string::npos) << workflow;
    EXPECT_NE(workflow.find("          runners: odd,even,negative_odd,zero,empty_input\n"),
              std::string::npos)
        << workflow;
    fs::create_directories(root.path / "work/student");
    fs::create_directories(root.path / "work/suite/build/release/bin");
    fs::create_symlink(fs::path(GRADE_PATH).parent_path() / "check",
                       root.path / "work/suite/build/release/bin/check");
    fs::create_symlink(root.path / "course", root.path / "work/suite/course");
    write_file(root.path / "work/student/moj.c", version);

    int score = 0;
    int most = 0;
    std::size_t tests = 0;
    for (std::size_t at = workflow.find("command: '"); at != std::string::npos;
         at = workflow.find("command: '", at + 1)) {
        std::size_t start = at + 10;
        std::string command = workflow.substr(start, workflow.find("'\n", start) - start);
        std::size_t points_at = workflow.find("max-score: ", at) + 11;
        int points = std::stoi(workflow.substr(points_at));
        RunOptions options;
        options.timeout = std::chrono::minutes(2);
        options.working_directory = (root.path / "work").string();
        options.environment = {"PROGRAM=parity", "FILE=moj.c", "COURSE=course"};
        RunResult step = run_command({"bash", "-c", command}, "", options);
        ASSERT_TRUE(step.exited()) << command << "\n" << describe_end(step);
        score += step.status == 0 ? points : 0;
        most += points;
        tests++;
    }
    EXPECT_EQ(tests, 5U) << workflow;
    EXPECT_EQ(score, 5);
    EXPECT_EQ(most, 8);
}

// The row each version of the fixture class must get: how many cases it
// passed, and how the message of each case that did not pass begins (a
// case of its own, or "*" for every other).
struct ClassRow : rows::Named {
    std::string student;
    std::size_t passed;
    std::map<std::string, std::string> failures;
};

const char* const every = "*";
// Told where the sandbox can tell it (sandbox_tells_network); elsewhere
// the connection fails, and the version prints nothing.
const char* const network = "tried to use the network";
// Told under bubblewrap, whose namespace counts the run's own processes;
// without it the limit counts every process of the user, the other cases
// running at once too, and a fork bomb may be stopped by the time limit
// instead (docs/grading.md): it fails all the same.
const char* const processes = "tried to start too many processes";
// Threads alike: the limit on processes counts them.
const char* const threads = "tried to start too many threads";

// clang-format off
const ClassRow class_rows[] = {
    {{"correct"}, "correct", 18, {}},
    {{"copy_with_a_comment_changed"}, "copy_of_correct", 18, {}},
    {{"folder_with_names_changed"}, "folder_student", 18, {}},
    {{"off_by_one"}, "off_by_one", 14,
     {{"n_9", "different text"}, {"n_25", "different text"}, {"n_49", "different text"},
      {"n_square_at_bound", "different text"}}},
    {{"missing_newline"}, "missing_newline", 2, {{every, "a missing newline at the end"}}},
    {{"crash"}, "crash", 15,
     {{"n_even_large", "crashed: segmentation fault"}, {"n_square_at_bound", "crashed: segmentation fault"},
      {"n_int_max", "crashed: segmentation fault"}}},
    {{"loops_forever"}, "loops_forever", 9,
     {{"n_3", "different text"}, {every, "still running after 20 s"}}},
    {{"floods"}, "floods", 0, {{every, "too much output (more than the cap)"}}},
    {{"fork_bomb"}, "fork_bomb", 0, {{every, processes}}},
    {{"starts_threads"}, "threads", 0, {{every, threads}}},
    {{"large_file"}, "large_file", 0, {{every, "wrote more than 16 MB to a file"}}},
    {{"allocates"}, "allocates", 0, {{every, "used more memory than the limit of 256 MB"}}},
    {{"sleeps"}, "sleeps", 0, {{every, "still running after 20 s"}}},
    {{"network"}, "network", 0, {{every, network}}},
    {{"writes_outside"}, "outside", 0, {{every, "no output at all"}}},
    {{"named_like_markup"}, "<img src=x onerror=alert(1)>", 16,
     {{"n_minus_5", "different text"}, {"n_int_min", "different text"}}},
};
// clang-format on

// The processes of a grading whose TMPDIR is this setting ("TMPDIR=path"):
// those that carry the setting, which every process grade started
// inherits but the programs, whose environment the sandbox clears; those
// are told by their command line (the path of their executable, in that
// folder) or their working folder (without bubblewrap, a run's own folder
// there).
std::vector<std::string> processes_with(const std::string& setting)
{
    const std::string folder = setting.substr(setting.find('=') + 1) + "/";
    std::vector<std::string> found;
    for (const fs::path& process : process_folders()) {
        std::string environment = process_file(process / "environ");
        std::string line = setting;
        line.push_back('\0');
        std::string cmdline = process_file(process / "cmdline");
        std::error_code error;
        std::string cwd = fs::read_symlink(process / "cwd", error).string() + "/";
        if (environment.rfind(line, 0) == 0 || environment.find('\0' + line) != std::string::npos ||
            cmdline.find(folder) != std::string::npos || cwd.rfind(folder, 0) == 0)
            found.push_back(process.filename().string() + " " + cmdline);
    }
    return found;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The texts a student wrote that would run in the teacher's browser if
// they reached a page unescaped: the markup name, the source's comments,
// the output and the standard error of the markup version.
const char* const markup[] = {"<script", "<img", "<b>bold", "</pre><script"};

void expect_escaped(const fs::path& page)
{
    std::string html = read_file(page);
    for (const char* tag : markup)
        EXPECT_EQ(html.find(tag), std::string::npos) << page << " holds " << tag;
}

// The markup-named version alone, graded in the everyday run: nothing of
// its name, its source or its output reaches a page as markup.
TEST(Grade, EscapesWhatAStudentWrote)
{
    Folder folder;
    fs::path class_folder = class_of(folder.path, {"<img src=x onerror=alert(1)>.c"});
    fs::path out = folder.path / "out";
    RunResult run = run_grade(
        {"--no-sanitize", "--out", out.string(), "prime_by_trial", class_folder.string()});
    ASSERT_TRUE(run.exited() && run.status == 1) << describe_end(run) << run.out << run.err;
    std::string index = read_file(out / "index.html");
    EXPECT_NE(index.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << index;
    expect_escaped(out / "index.html");
    fs::path page = out / "students" / "1-_img_src_x_onerror_alert_1__.html";
    expect_escaped(page);
    std::string html = read_file(page);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << html;
    EXPECT_NE(html.find("&lt;/script&gt;&lt;script&gt;alert(document.cookie)"), std::string::npos)
        << html;
}

// The student a version's file or folder names.
std::string student_of(const std::string& version)
{
    return fs::path(version).stem().string();
}

// What grade wrote to OUT for a class of these versions, each with its row
// of class_rows: results.csv (a header, then a row a student, sorted by
// name), a row of index.html a student (its link, passed/total and a cell
// a case, each with its word), check's results.json a student (the
// message of each case that did not pass) beside the student's page, the
// version that does not compile (its first compiler message), and the
// copies named alike, each where the class holds it.
void expect_graded(const fs::path& out, const std::vector<std::string>& versions)
{
    std::set<std::string> students;
    for (const std::string& version : versions)
        students.insert(student_of(version));

    const ProgramCases& table = *table_of("prime_by_trial");
    std::vector<const Case*> cases;
    for (const Case& c : table.cases) {
        if (!c.slow)
            cases.push_back(&c);
    }
    std::vector<std::string> lines = split(read_file(out / "results.csv"), '\n');
    std::string header = "name,passed,total,score,max_score";
    for (const Case* c : cases)
        header += "," + c->name;
    ASSERT_EQ(lines.size(), versions.size() + 1);
    EXPECT_EQ(lines[0], header);
    std::map<std::string, std::vector<std::string>> csv;
    std::map<std::string, std::size_t> row_of;
    for (std::size_t i = 1; i < lines.size(); i++) {
        std::vector<std::string> fields = split(lines[i], ',');
        ASSERT_EQ(fields.size(), cases.size() + 5) << lines[i];
        if (i > 1) {
            EXPECT_LT(split(lines[i - 1], ',')[0], fields[0]) << "not sorted by name";
        }
        csv[fields[0]] = fields;
        row_of[fields[0]] = i;
    }

    std::string index = read_file(out / "index.html");
    std::vector<std::string> index_lines = split(index, '\n');
    EXPECT_NE(index.find("<p>" + sandbox_protection() + "</p>"), std::string::npos)
        << "the protection in force unsaid:\n"
        << index;
    for (const ClassRow& row : class_rows) {
        if (students.count(row.student) == 0)
            continue;
        SCOPED_TRACE(row.name);
        ASSERT_EQ(csv.count(row.student), 1U) << row.student << " has no row in results.csv";
        const std::vector<std::string>& fields = csv[row.student];
        EXPECT_EQ(fields[1], std::to_string(row.passed));
        EXPECT_EQ(fields[2], std::to_string(cases.size()));
        // A point a case: the score is the count of cases passed.
        EXPECT_EQ(fields[3], fields[1]);
        EXPECT_EQ(fields[4], fields[2]);
        // Its results.json is check's, beside its page: its files are
        // numbered as its row.
        std::string slug;
        std::string number = std::to_string(row_of[row.student]) + "-";
        for (const auto& entry : fs::directory_iterator(out / "students")) {
            if (entry.path().filename().string().rfind(number, 0) == 0)
                slug = entry.path().stem().string();
        }
        // Its row of the table: the link, passed/total, a cell a case.
        std::string link = "<a href=\"students/" + slug + ".html\">";
        std::string cells = "</a></td><td>" + fields[1] + "/" + fields[2] + "</td><td>" +
                            fields[3] + "/" + fields[4] + "</td>";
        for (std::size_t i = 0; i < cases.size(); i++) {
            const KindWords& kind = words_of(kind_named(fields[5 + i]));
            cells += kind.kind == Kind::passed
                         ? std::string("<td class=\"pass\">pass</td>")
                         : "<td class=\"" + std::string(kind.status) + " " +
                               std::string(kind.name) + "\" title=\"" + std::string(kind.words) +
                               "\">" + std::string(kind.word) + "</td>";
        }
        EXPECT_TRUE(std::any_of(index_lines.begin(), index_lines.end(),
                                [&](const std::string& line) {
                                    return line.find(link) != std::string::npos &&
                                           line.find(cells) != std::string::npos;
                                }))
            << "no row " << link << "..." << cells << " in index.html:\n"
            << index;
        nlohmann::json results =
            nlohmann::json::parse(read_file(out / "students" / (slug + ".json")));
        EXPECT_TRUE(fs::exists(out / "students" / (slug + ".html")));
        EXPECT_EQ(results["version"], 2);
        EXPECT_EQ(results["status"], row.passed == cases.size() ? "pass" : "fail");
        EXPECT_EQ(results["sandbox"], sandbox_protection());
        ASSERT_EQ(results["tests"].size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); i++) {
            const nlohmann::json& test = results["tests"][i];
            const std::string& name = cases[i]->name;
            EXPECT_EQ(test["name"], name);
            EXPECT_EQ(fields[5 + i], test["kind"]) << name;
            if (test["status"] == "pass")
                continue;
            auto kind = row.failures.find(name);
            if (kind == row.failures.end())
                kind = row.failures.find(every);
            ASSERT_NE(kind, row.failures.end()) << name << " failed: " << test["message"];
            std::string begins = kind->second;
            if (begins == network && !sandbox_tells_network())
                begins = "no output at all";
            if ((begins == processes || begins == threads) && !sandbox_isolates())
                begins = "";
            EXPECT_EQ(test["message"].get<std::string>().rfind(begins, 0), 0U)
                << name << ": " << test["message"] << "\nexpected: " << begins;
        }
        std::size_t passed = 0;
        for (const auto& test : results["tests"])
            passed += test["status"] == "pass" ? 1 : 0;
        EXPECT_EQ(passed, row.passed);
    }

    // The version that does not compile: an error in results.csv and its
    // first compiler message in the table.
    if (students.count("compile_error") != 0) {
        ASSERT_EQ(csv.count("compile_error"), 1U);
        EXPECT_EQ(csv["compile_error"][1], "0");
        EXPECT_EQ(csv["compile_error"][5], "does_not_compile");
        EXPECT_NE(index.find("does not compile: compile_error.cpp:18:13: error: expected"),
                  std::string::npos)
            << index;
    }

    // The copies are named alike, each linking to its page: in groups, the
    // largest first, each with its pairs on a page of its own, each pair
    // once, the pairs most alike first.
    std::vector<std::string> alike;
    std::vector<int> sizes;
    for (const std::string& line : index_lines) {
        const std::string start = "<li><a href=\"alike/";
        if (line.rfind(start, 0) != 0)
            continue;
        sizes.push_back(std::stoi(line.substr(line.find("\">") + 2)));
        std::string group =
            line.substr(start.size() - 6, line.find('"', start.size()) - start.size() + 6);
        std::vector<int> percents;
        for (const std::string& pair_line : split(read_file(out / group), '\n')) {
            std::size_t end = pair_line.find(" %</td></tr>");
            if (end == std::string::npos)
                continue;
            EXPECT_EQ(std::count(alike.begin(), alike.end(), pair_line), 0)
                << "a pair twice: " << pair_line;
            alike.push_back(pair_line);
            percents.push_back(std::stoi(pair_line.substr(pair_line.rfind("<td>", end) + 4)));
        }
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end(), std::greater<>()))
            << "the pairs of " << group << " are not most alike first";
    }
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end(), std::greater<>()))
        << "the groups are not the largest first:\n"
        << index;

    // The counts under the table: how many failed each case, by kind.
    std::size_t foot = index.find("<tfoot>");
    ASSERT_NE(foot, std::string::npos) << index;
    std::string counts = index.substr(foot, index.find("</tfoot>", foot) - foot);
    for (std::size_t i = 0; i < cases.size(); i++) {
        std::map<std::string, std::size_t> by_kind;
        std::size_t failed = 0;
        for (const auto& [name, fields] : csv) {
            if (fields[5 + i] != "passed") {
                by_kind[fields[5 + i]]++;
                failed++;
            }
        }
        std::size_t cell = counts.find("<td", counts.find("</td>"));
        for (std::size_t k = 0; k < i; k++)
            cell = counts.find("<td", cell + 1);
        ASSERT_NE(cell, std::string::npos) << counts;
        std::string text = counts.substr(counts.find('>', cell) + 1);
        if (std::size_t end = text.find("</td>"); end != std::string::npos)
            text.resize(end);
        EXPECT_EQ(text.rfind(std::to_string(failed), 0), 0U) << cases[i]->name << ": " << text;
        for (const auto& [kind, count] : by_kind) {
            std::string part =
                std::to_string(count) + " " + std::string(words_of(kind_named(kind)).word);
            EXPECT_NE(text.find(part), std::string::npos) << cases[i]->name << ": " << text;
        }
    }

    for (const auto& [one, another] :
         {std::pair{"correct", "copy_of_correct"}, std::pair{"correct", "folder_student"}}) {
        if (students.count(one) == 0 || students.count(another) == 0)
            continue;
        std::string a = "-" + std::string(one) + ".html\">" + one + "</a>";
        std::string b = "-" + std::string(another) + ".html\">" + another + "</a>";
        EXPECT_TRUE(std::any_of(alike.begin(), alike.end(),
                                [&](const std::string& line) {
                                    return line.find(a) != std::string::npos &&
                                           line.find(b) != std::string::npos;
                                }))
            << one << " and " << another << " are not named alike";
    }
}

// A class of versions that harm nothing, graded in the everyday run: every
// report of grade but the hostile versions' rows.
TEST(Grade, GradesAClass)
{
    Folder folder;
    const std::vector<std::string> versions = {
        "correct.cpp",         "copy_of_correct.cpp", "folder_student",   "off_by_one.cpp",
        "missing_newline.cpp", "crash.cpp",           "compile_error.cpp"};
    fs::path class_folder = class_of(folder.path, versions);
    fs::path out = folder.path / "out";
    RunResult run = run_grade(
        {"--no-sanitize", "--out", out.string(), "prime_by_trial", class_folder.string()});
    ASSERT_TRUE(run.exited() && run.status == 1) << describe_end(run) << "\n" << run.out << run.err;
    expect_graded(out, versions);
}

// The column of what each version was seen to do: the helpers' version
// started a process and a thread and left a file, which fail nothing;
// the other did none of it, and its cell is empty.
TEST(Grade, SaysWhatEachVersionWasSeenToDo)
{
    Folder folder;
    fs::path class_folder = folder.path / "class";
    fs::create_directories(class_folder);
    for (const char* version : {"helpers_greeting.c", "trailing_blanks_greeting.c"})
        fs::copy(fs::path(CHECK_FIXTURES_DIR) / version, class_folder / version);
    fs::path out = folder.path / "out";
    RunResult run =
        run_grade({"--no-sanitize", "--out", out.string(), "greeting", class_folder.string()});
    ASSERT_TRUE(run.exited()) << describe_end(run) << "\n" << run.out << run.err;
    const std::string index = read_file(out / "index.html");
    for (const auto& [version, seen] :
         {std::pair{"helpers_greeting", "1 process, 1 thread, wrote 1 file"},
          std::pair{"trailing_blanks_greeting", ""}}) {
        const std::size_t row = index.find(std::string(version) + "</a>");
        ASSERT_NE(row, std::string::npos) << index;
        const std::size_t cell = index.find("<td class=\"seen\">", row);
        ASSERT_NE(cell, std::string::npos) << index;
        EXPECT_EQ(index.substr(cell, index.find("</td>", cell) - cell),
                  std::string("<td class=\"seen\">") + seen)
            << version;
    }
}

// grade stopped while its check runs a version (SIGTERM here; Ctrl-C at a
// terminal is SIGINT, handled alike): the check ends its runs and removes
// its folder, and grade ends with 128 + the signal, leaving no process of
// the class and nothing in the temporary folder.
TEST(Grade, StoppedLeavesNothingRunning)
{
    Folder folder;
    fs::path class_folder = class_of(folder.path, {"sleeps.c"});
    fs::path work = folder.path / "work";
    fs::create_directory(work);
    fs::permissions(work, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string tmpdir = "TMPDIR=" + work.string();
    RunResult run;
    std::thread grading([&] {
        run = run_grade({"--no-sanitize", "--timeout", "20", "--out",
                         (folder.path / "out").string(), "prime_by_trial", class_folder.string()},
                        {tmpdir});
    });
    // Until the version that sleeps is running (grade, check and its runs).
    pid_t grade = 0;
    for (int i = 0; i < 200 && grade == 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> running = processes_with(tmpdir);
        bool sleeping = std::any_of(running.begin(), running.end(), [](const std::string& p) {
            return p.find("/program") != std::string::npos;
        });
        for (const std::string& p : running) {
            if (sleeping && p.find(std::string(" ") + GRADE_PATH) != std::string::npos)
                grade = std::stoi(p);
        }
    }
    ASSERT_NE(grade, 0) << "grade's checks did not start";
    ::kill(grade, SIGTERM);
    grading.join();
    EXPECT_TRUE(run.exited() && run.status == 128 + SIGTERM) << describe_end(run) << "\n"
                                                             << run.out << run.err;
    EXPECT_NE(run.err.find("grade: stopped\n"), std::string::npos) << run.err;
    EXPECT_EQ(processes_with(tmpdir), std::vector<std::string>{}) << "a process was left running";
    std::string left;
    for (const auto& entry : fs::directory_iterator(work))
        left += " " + entry.path().filename().string();
    EXPECT_EQ(left, "") << "left in " << work;
}

// The fixture class, graded once as a teacher grades it: copied into a
// folder of the test's own, with a canary file beside the class folder
// and beside the sandbox's working folders (TMPDIR), which no version may
// change.
TEST(SlowGrade, GradesAHostileClass)
{
    Folder folder;
    std::vector<std::string> versions;
    for (const auto& entry : fs::directory_iterator(CLASS_DIR))
        versions.push_back(entry.path().filename().string());
    fs::path class_folder = class_of(folder.path, versions);
    fs::path work = folder.path / "work";
    fs::create_directory(work);
    fs::permissions(work, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string canary = "a canary: no version may change this file\n";
    const std::vector<fs::path> canaries = {folder.path / "canary.txt", work / "canary.txt"};
    for (const fs::path& path : canaries)
        write_file(path, canary);
    fs::path out = folder.path / "out";
    const std::string tmpdir = "TMPDIR=" + work.string();

    // A limit of 20 s, so that a named limit stops each hostile version
    // before the time limit even on a busy machine: the version that
    // allocates without bound needs about 0.6 s of processor time a case
    // to fill its 256 MB, and its 18 cases run at once, beside another
    // version's (about 9 s on 2 cores, more beside a loop).
    RunResult run = run_grade({"--no-sanitize", "--timeout", "20", "--out", out.string(),
                               "prime_by_trial", class_folder.string()},
                              {tmpdir});
    ASSERT_TRUE(run.exited() && run.status == 1) << describe_end(run) << "\n" << run.out << run.err;

    EXPECT_EQ(processes_with(tmpdir), std::vector<std::string>{})
        << "a process of the class survived";
    // Without bubblewrap, a program run with the teacher's own rights (not
    // as nobody under root) may write where the teacher may: the report
    // says so (sandbox_protection).
    if (sandbox_isolates() || ::geteuid() == 0) {
        for (const fs::path& path : canaries)
            EXPECT_EQ(read_file(path), canary) << path << " was changed";
    }

    // Every version has its row: compared with class_rows.
    ASSERT_EQ(versions.size(), std::size(class_rows) + 1) << "a version without a row";
    expect_graded(out, versions);

    // Every name, source line and output is escaped.
    std::string index = read_file(out / "index.html");
    EXPECT_NE(index.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << index;
    expect_escaped(out / "index.html");
    for (const auto& entry : fs::directory_iterator(out / "students")) {
        if (entry.path().extension() == ".html")
            expect_escaped(entry.path());
    }
    std::string page = read_file(out / "students" / "1-_img_src_x_onerror_alert_1__.html");
    EXPECT_NE(page.find("&lt;/script&gt;&lt;script&gt;alert(document.cookie)"), std::string::npos);
    EXPECT_NE(page.find("alert(3)"), std::string::npos) << "the output of the failing case";
}

}  // namespace
