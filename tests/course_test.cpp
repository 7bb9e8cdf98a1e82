// A teacher's course as data: the files a teacher writes, each kind of
// fault in them named with its place before anything runs, the outputs
// recorded from the reference, and check and grade on such a course with
// no rebuild. The course of the README's example (docs/example_course) is
// the one these tests start from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "course.hpp"
#include "named_rows.hpp"
#include "run_check.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path example = EXAMPLE_COURSE_DIR;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the example course in a folder of its own, removed at the end.
struct CourseCopy {
    fs::path root;
    CourseCopy()
    {
        std::string pattern = (fs::temp_directory_path() / "course-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::copy(example, root, fs::copy_options::recursive);
    }
    CourseCopy(const CourseCopy&) = delete;
    CourseCopy& operator=(const CourseCopy&) = delete;
    ~CourseCopy() { fs::remove_all(root); }

    [[nodiscard]] fs::path cases() const { return root / "integers/parity/cases.toml"; }
    // The file with its first `from` replaced by `to`.
    void replace(const fs::path& file, const std::string& from, const std::string& to) const
    {
        std::string text = read_file(root / file);
        std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        write_file(root / file, text.replace(at, from.size(), to));
    }
};

// One fault in the example course's files: where it is put (the file, the
// text replaced and its replacement; an empty file name removes the
// reference source, a file that is not there yet is written whole), and
// the words of the error, which begin with the place of the fault; and
// for some, what check --lang hr says of it.
struct Fault : rows::Named {
    std::string file;
    std::string from;
    std::string to;
    std::vector<std::string> error;
    std::string in_croatian = {};
};

// clang-format off
const Fault faults[] = {
    {{"toml_syntax"}, "integers/parity/cases.toml", "name = \"odd\"", "name = \"odd",
     {"integers/parity/cases.toml:4:", "not valid TOML"}},
    {{"misspelled_case_field"}, "integers/parity/cases.toml", "output = \" Upisi broj n:  Broj 7",
     "outptu = \" Upisi broj n:  Broj 7",
     {"integers/parity/cases.toml:7:1: unknown field `outptu` in a [[case]] (did you mean `output`?)"},
     "integers/parity/cases.toml:7:1: nepoznato polje `outptu` u tablici [[case]] (jeste li mislili "
     "`output`?)"},
    {{"misspelled_course_field"}, "course.toml", "title = \"Vjezbe\"", "titel = \"Vjezbe\"",
     {"course.toml:1:1: unknown field `titel` (did you mean `title`?)"}},
    {{"unknown_topic_field"}, "course.toml", "exercises =", "programs = [\"parity\"]\nexercises =",
     {"course.toml:6:1: unknown field `programs` in a [[topic]]"}},
    {{"case_named_twice"}, "integers/parity/cases.toml", "name = \"even\"", "name = \"odd\"",
     {"integers/parity/cases.toml:10:8: a second case named odd"}},
    {{"exercise_listed_twice"}, "course.toml", "[\"parity\"]", "[\"parity\", \"parity\"]",
     {"course.toml:3:1: the exercise parity is listed twice"}},
    {{"no_reference_source"}, "", "", "", {"integers/parity: no reference source parity.cpp or parity.c"}},
    {{"listed_without_folder"}, "course.toml", "[\"parity\"]", "[\"parity\", \"square\"]",
     {"the exercise square of the topic integers has no folder integers/square"}},
    {{"folder_listed_nowhere"}, "integers/square/cases.toml", "", "[[case]]\n",
     {"integers/square: a folder of the topic integers that course.toml does not list"}},
    {{"case_name_not_a_name"}, "integers/parity/cases.toml", "name = \"zero\"", "name = \"zero 0\"",
     {"integers/parity/cases.toml:", "the case's name \"zero 0\" is not a name"},
     "ime slučaja \"zero 0\" nije ime: samo slova, znamenke i '_'"},
    {{"output_left_out"}, "integers/parity/cases.toml", "output = \" Upisi broj n:  Broj 10 je paran\\n\"\n", "",
     {"integers/parity/cases.toml:9:1: the case even has no `output`",
      "check --course COURSE --record EXERCISE"},
     "integers/parity/cases.toml:9:1: slučaj even nema `output`: napišite ga"},
    {{"status_not_a_number"}, "integers/parity/cases.toml", "status = 1", "status = \"1\"",
     {"integers/parity/cases.toml:32:10: `status` must be a whole number"}},
    {{"no_cases"}, "integers/parity/cases.toml", "[[case]]", "[[cases]]",
     {"integers/parity/cases.toml:", "unknown field `cases` (did you mean `case`?)"}},
};
// clang-format on

void put(const CourseCopy& copy, const Fault& fault)
{
    if (fault.file.empty())
        fs::remove(copy.root / "integers/parity/parity.c");
    else if (!fs::exists(copy.root / fault.file))
        write_file(copy.root / fault.file, fault.to);
    else
        copy.replace(fault.file, fault.from, fault.to);
}

class CourseFault : public testing::TestWithParam<Fault> {};

// The loader names the fault and its place; check says the same and runs
// nothing (it compiles nothing: no "compiling" line).
TEST_P(CourseFault, IsNamedAndNothingRuns)
{
    const Fault& fault = GetParam();
    CourseCopy copy;
    put(copy, fault);
    std::string message;
    try {
        load_course(copy.root);
    } catch (const CourseError& e) {
        message = e.what();
    }
    for (const std::string& words : fault.error)
        EXPECT_NE(message.find(words), std::string::npos)
            << "wanted: " << words << "\ngot: " << message;

    RunResult run =
        run_check({"--course", copy.root.string(), "parity", example / "integers/parity/parity.c"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(fault.error.front()), std::string::npos) << run.err;
    if (!fault.in_croatian.empty()) {
        run = run_check({"--lang", "hr", "--course", copy.root.string(), "parity",
                         example / "integers/parity/parity.c"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(fault.in_croatian), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CourseFault, testing::ValuesIn(faults), rows::name_of<Fault>);

// A reference that does not print what a case stores, or does not
// compile: check names the case and shows the first difference, and the
// student's version is not compiled.
TEST(CourseReference, ThatFailsItsCaseStopsCheck)
{
    CourseCopy copy;
    copy.replace("integers/parity/cases.toml", "Broj -7 je neparan", "Broj -7 je paran");
    RunResult run = run_check({"--course", copy.root.string(), "--no-sanitize", "parity",
                               example / "integers/parity/parity.c"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("parity.c: the reference source fails the case negative_odd (different "
                           "text):\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("    expected line | ·Upisi·broj·n:··Broj·-7·je·paran↵\n"
                           "    actual line   | ·Upisi·broj·n:··Broj·-7·je·neparan↵\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("compiling"), std::string::npos) << run.out;

    copy.replace("integers/parity/parity.c", "int n;", "int n");
    run =
        run_check({"--course", copy.root.string(), "parity", example / "integers/parity/parity.c"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("parity.c: the reference source does not compile:\n"), std::string::npos)
        << run.err;
}

// A text stored as toml_string writes it reads back byte for byte:
// blanks at the ends of lines, no final line end, a CR, a tab, quotes and
// backslashes, a control byte, three quotes in a row.
TEST(TomlString, ReadsBackByteForByte)
{
    const std::string texts[] = {
        "",
        "one line\n",
        "blanks at the end   \n  and before\n",
        "no final line end\nsecond",
        "a CR\r\nand a lone CR\r",
        "a\ttab, \"quotes\", a \\ backslash\n\n",
        std::string("a NUL \0 and a bell \a\n", 21),
        "three quotes \"\"\" in a row\nand \"\"\n",
        "\n\nlines that begin empty\n",
    };
    CourseCopy copy;
    std::string cases = "[[case]]\nname = \"only\"\nchecks = \"the text\"\n";
    for (const std::string& text : texts) {
        write_file(copy.cases(), cases + "output = " + toml_string(text) + "\n");
        ProgramCases read = load_course(copy.root).exercises.front();
        EXPECT_EQ(read.cases.front().output, text) << toml_string(text);
    }
}

// The outputs a teacher leaves out, recorded from the reference by
// check --record, make the README's example's cases.toml exactly.
TEST(CourseRecord, WritesWhatTheReferencePrints)
{
    CourseCopy copy;
    std::string stored = read_file(copy.cases());
    std::string left_out;
    for (std::size_t at = 0; at < stored.size();) {
        std::size_t end = stored.find('\n', at) + 1;
        std::string line = stored.substr(at, end - at);
        if (line.rfind("output = ", 0) != 0 && line.rfind("status = ", 0) != 0)
            left_out += line;
        at = end;
    }
    write_file(copy.cases(), left_out);
    RunResult run = run_check({"--course", copy.root.string(), "--record", "parity"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("  negative_odd: output = \" Upisi broj n:  Broj -7 je neparan\\n\"\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  empty_input: output = \" Upisi broj n: \", status = 1\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(copy.cases()), stored);
}

// A reference that breaks the sanitizers is refused, and nothing is written.
TEST(CourseRecord, RefusesAReferenceWithUndefinedBehaviour)
{
    CourseCopy copy;
    copy.replace("integers/parity/parity.c", "if (n % 2 == 0)", "if ((n + 2147483647) % 2 != 1)");
    copy.replace("integers/parity/cases.toml", "output = \" Upisi broj n:  Broj 10 je paran\\n\"\n",
                 "");
    std::string before = read_file(copy.cases());
    RunResult run = run_check({"--course", copy.root.string(), "--record", "parity"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(
        run.err.find("parity.c: the reference source breaks the sanitizers in the case even: "),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("signed integer overflow"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(copy.cases()), before);
}

// check on the example course, in C and C++, with no rebuild: the
// reference passes; a version that takes an odd n's remainder for 1 fails
// the negative case only.
TEST(CourseCheck, JudgesVersionsOfATeachersExercise)
{
    CourseCopy copy;
    const std::string reference = read_file(example / "integers/parity/parity.c");
    std::string wrong = reference;
    wrong.replace(wrong.find("n % 2 == 0"), 10, "n % 2 != 1");
    std::string cpp = reference;
    cpp.replace(cpp.find("<stdio.h>"), 9, "<cstdio>");
    write_file(copy.root / "moj.c", wrong);
    write_file(copy.root / "moj.cpp", cpp);
    RunResult run =
        run_check({"--course", example.string(), "parity", (copy.root / "moj.c").string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("\nPASS odd\nPASS even\nFAIL negative_odd: different text\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n4 passed, 1 failed\n"), std::string::npos) << run.out;
    run = run_check({"--course", example.string(), "parity", (copy.root / "moj.cpp").string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\n5 passed, 0 failed\n"), std::string::npos) << run.out;
    run = run_check({"--course", example.string(), "parit", (copy.root / "moj.cpp").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "check: no program parit in the course; did you mean parity?\n");
}

}  // namespace
