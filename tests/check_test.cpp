// check, run as a student runs it: small versions of programs, each with
// one kind of fault, and the verdict each must get. Then every program of
// the suite, given as its own source, must pass its own table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>

#include "cases.hpp"
#include "named_rows.hpp"
#include "process_files.hpp"
#include "run_check.hpp"
#include "sandbox.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

struct Version : rows::Named {
    std::string program;
    std::string file;  // a fixture's file name, or a path
    std::vector<std::string> options;
    int status;                      // check's exit status, or any_status
    std::vector<std::string> shows;  // lines, or parts of lines, that check must print
    std::string hides = {};          // a text that check must not print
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

// A version of grade's hostile class (tests/grade_fixtures/class).
std::string hostile(const char* file)
{
    return std::string(FIXTURES_DIR) + "/../grade_fixtures/class/" + file;
}

const char* const kept_output = "\n  input: (none)\n  the output is as expected\n";
const char* const no_sanitize = "--no-sanitize";
// What a program with undefined behaviour prints depends on the compiler:
// GCC's build of the uninitialised counter fails, Clang's passes.
const int any_status = -1;

// One row a fixture: name, program, file, check's options, check's exit
// status, what check must print and what it must not.
// clang-format off
const Version versions[] = {
    {{"correct_version"}, "prime_by_trial", fixture("correct_prime_by_trial.cpp"), {}, 0,
     {"\nPASS n_97\n", "\nchecking for undefined behaviour", "\nnone found\n18 passed, 0 failed\n"}},
    {{"off_by_one_at_loop_bound"}, "distinct_prime_factors",
     fixture("off_by_one_distinct_prime_factors.cpp"), {}, 1,
     {"\nFAIL n_6: different text\n  checks: 6 = 2 * 3: the last prime is above the square root\n"},
     "checking for undefined behaviour"},
    {{"missing_final_newline"}, "greeting", fixture("missing_newline_greeting.cpp"), {}, 1,
     {"\nFAIL greeting: a missing newline at the end\n"}},
    {{"trailing_blanks"}, "greeting", fixture("trailing_blanks_greeting.c"), {}, 1,
     {"\nFAIL greeting: trailing blanks\n"}},
    {{"missing_leading_blank_is_spacing"}, "prime_by_trial",
     fixture("missing_blank_prime_by_trial.cpp"), {}, 1,
     {"\nFAIL n_97: different spacing\n",
      "\n  the same difference in 17 more cases: n_2, n_4, n_even_large, n_1,"},
     "FAIL n_2"},
    {{"alike_only_of_one_kind"}, "prime_by_trial", fixture("late_prompt_prime_by_trial.cpp"), {}, 1,
     {"\nFAIL n_97: different spacing\n  checks: ", "\nFAIL n_1: no output at all\n  checks: ",
      "\n  the same difference in 5 more cases: n_0, n_minus_5, n_int_min, empty_input, "
      "not_a_number (--verbose shows each)\n"}},
    {{"every_repeat_shown_when_verbose"}, "prime_by_trial",
     fixture("missing_blank_prime_by_trial.cpp"), {"--verbose"}, 1,
     {"\nFAIL n_97: different spacing\n", "\nFAIL n_2: different spacing\n",
      "\nFAIL not_a_number: different spacing\n"},
     "the same difference"},
    {{"windows_line_ends_named"}, "greeting", fixture("windows_line_ends_greeting.cpp"), {}, 1,
     {"\nFAIL greeting: Windows line ends (\\r\\n): print \\n only\n"}},
    {{"exit_status_with_hint"}, "greeting", fixture("returns_1_greeting.cpp"), {}, 1,
     {"\nFAIL greeting: a different exit status (expected 0, got 1): return 0 means success\n"}},
    {{"uninitialised_value_warned"}, "distinct_prime_factors",
     fixture("uninitialised_distinct_prime_factors.cpp"), {no_sanitize}, any_status,
     {"warning: ", "uninitialized"}},
    // A crash whose cause the sanitizers name is called by its cause.
    {{"crash"}, "prime_by_trial", fixture("crash_prime_by_trial.cpp"), {}, 1,
     // GCC and Clang name the column and the type each its own way.
     {"\nFAIL n_even_large: undefined behaviour or a memory error: ",
      "crash_prime_by_trial.cpp:21:",
      ": runtime error: index 2147483646 out of bounds for type 'int"}},
    {{"crash_without_sanitizers"}, "prime_by_trial", fixture("crash_prime_by_trial.cpp"),
     {no_sanitize}, 1, {"\nFAIL n_even_large: crashed: segmentation fault"}},
    {{"crash_after_output_keeps_the_output"}, "array_sort",
     fixture("crashes_after_output_array_sort.cpp"), {}, 1,
     {"\nFAIL sorted: crashed: abort: ", kept_output}},
    {{"hang_after_output_keeps_the_output"}, "array_sort",
     fixture("hangs_after_output_array_sort.cpp"), {"--timeout", "1"}, 1,
     {"\nFAIL sorted: still running after 1 s: it had printed everything expected, then did not "
      "end\n", kept_output}},
    {{"sanitizer_abort_after_output_keeps_the_output"}, "array_sort",
     fixture("reads_past_end_array_sort.cpp"), {"--sanitize"}, 1,
     {"\nFAIL sorted: undefined behaviour or a memory error: ", kept_output}},
    {{"never_ends"}, "array_sort", fixture("never_ends_array_sort.c"), {"--timeout", "1"}, 1,
     {"\nFAIL sorted: still running after 1 s: it reads nothing and was still computing: too "
      "slow, or a loop that does not end\n"}},
    {{"too_slow_reading_nothing_shows_the_output_so_far"}, "binomial_methods",
     fixture("too_slow_binomial_methods.cpp"), {"--timeout", "1"}, 1,
     {"\nFAIL first_failures: still running after 1 s: it reads nothing and was still computing: "
      "too slow, or a loop that does not end\n",
      "\n                 3| \u00b7\u00b7\u00b7Up:\u00b7(30,15)"}},
    {{"loops_on_every_case"}, "prime_by_trial", fixture("loops_always_prime_by_trial.c"), {}, 1,
     {"\nFAIL n_97: still running after 3 s: it had been given all of its input and was still computing",
      "\n  the same difference in 15 more cases: n_2, ", "\n0 passed, 18 failed\n"}},
    {{"prompt_without_line_end_before_a_crash"}, "prime_by_trial",
     fixture("prompt_then_abort_prime_by_trial.c"), {}, 1,
     {"\nFAIL n_97: crashed: abort: ",
      "\n    actual line   | \u00b7Upisi\u00b7broj\u00b7n:\u00b7   (no line end: the text ends "
      "here)\n"}},
    // GCC's build prints x[7] or crashes, and the sanitizers' rerun names
    // the line; Clang's prints the right text, and the sanitizers' run
    // after it fails the case at that line.
    {{"sanitizers_name_the_line_read_past_the_end"}, "array_search",
     fixture("past_the_end_array_search.cpp"), {}, 1,
     {"\nFAIL zero_missing: ", "past_the_end_array_search.cpp:16:",
      ": runtime error: index 7 out of bounds for type ",
      "\n     16 |         if (x[i] == broj) {\n"}},
    {{"overflow_named_as_the_likely_cause_of_a_loop"}, "prime_by_trial",
     fixture("overflowing_bound_prime_by_trial.cpp"), {"--timeout", "1"}, 1,
     {"\nFAIL n_int_max: undefined behaviour or a memory error: ",
      "overflowing_bound_prime_by_trial.cpp:15:32: runtime error: signed integer overflow",
      "\n  ended: still running after 1 s; expected exit status 0\n",
      "\n  the sanitizers found: undefined behaviour or a memory error: ",
      "overflowing_bound_prime_by_trial.cpp:15:",
      ": runtime error: signed integer overflow: 46341 * 46341 cannot be represented in type 'int'\n",
      "\n     15 |     for (int k = 2; prost && k * k <= n; k++) {\n",
      "\n  the program did not end, and with the sanitizers it stopped at this overflow: the overflow is the likely cause\n"}},
    // Each failure is run again with the sanitizers under --verbose: the
    // overflow of a program that ended is shown, and not called the cause
    // of a loop.
    {{"overflow_in_a_run_that_ended_not_called_a_cause"}, "polynomial_value",
     fixture("other_words_polynomial_value.cpp"), {"--verbose"}, 1,
     {"\nFAIL wraps_to_negative: undefined behaviour or a memory error: ",
      "\n  the sanitizers found: undefined behaviour or a memory error: ",
      ": runtime error: signed integer overflow: "},
     "the program did not end"},
    {{"no_sanitizers_no_cause"}, "prime_by_trial", fixture("overflowing_bound_prime_by_trial.cpp"),
     {"--timeout", "1", no_sanitize}, 1, {"\nFAIL n_int_max: still running after 1 s: "},
     "the sanitizers found"},
    {{"loop_without_side_effects_kept"}, "all_fives", fixture("never_divides_all_fives.cpp"),
     {"--timeout", "2", no_sanitize}, 1,
     {"\nFAIL n_555: still running after 2 s: ", "\nPASS n_0\n", "\nPASS n_50\n"}},
    {{"waits_for_more_input"}, "prime_by_trial", fixture("waits_for_input_prime_by_trial.cpp"),
     {"--timeout", "1"}, 1,
     {"\nFAIL empty_input: still running after 1 s"}},
    {{"compile_error"}, "greeting", fixture("compile_error_greeting.cpp"), {}, 2,
     {"compile_error_greeting.cpp does not compile\n"}},
    {{"compile_error_as_the_compiler_printed_it"}, "greeting", fixture("compile_error_greeting.cpp"),
     {}, 2, {"compile_error_greeting.cpp:6:32: error: expected "}},
    {{"cpp_header_in_a_c_file"}, "greeting", fixture("c_header_greeting.c"), {}, 2,
     {"\ncheck: it includes a C++ header, and a .c file is compiled as C: name it .cpp\n"}},
    {{"warnings_weighed_on_a_pass"}, "greeting", fixture("unused_variable_greeting.cpp"),
     {no_sanitize}, 0, {"warning: ", "\nPASS greeting\nall 1 passed, with 1 compiler warning\n"}},
    {{"extra_warning_weighed_on_a_failure"}, "greeting",
     fixture("unused_parameter_missing_newline_greeting.cpp"), {no_sanitize}, 1,
     {"warning: unused parameter", "\nFAIL greeting: a missing newline at the end\n",
      "\n0 passed, 1 failed\n"}, "compiler warning"},
    {{"c_that_is_not_cpp"}, "greeting", fixture("only_c_greeting.c"), {no_sanitize}, 0,
     {"\nPASS greeting\n1 passed, 0 failed\n"}},
    {{"extension_in_capitals"}, "greeting", fixture("CAPITALS_GREETING.CPP"), {no_sanitize}, 0,
     {"\nPASS greeting\n1 passed, 0 failed\n"}},
    {{"overflow_unseen_without_sanitizer"}, "polynomial_value",
     fixture("signed_overflow_polynomial_value.cpp"), {no_sanitize}, 0,
     {" passed, 0 failed\n"}, "checking for undefined behaviour"},
    {{"overflow_caught_by_sanitizer"}, "polynomial_value",
     fixture("signed_overflow_polynomial_value.cpp"), {"--sanitize"}, 1,
     {"\nFAIL wraps_to_negative: undefined behaviour or a memory error: "},
     "checking for undefined behaviour"},
    // --sanitize's build is the only one: its runs are not made again.
    {{"sanitizers_only_run_once"}, "greeting", fixture("only_c_greeting.c"), {"--sanitize"}, 0,
     {"\nPASS greeting\n1 passed, 0 failed\n"}, "checking for undefined behaviour"},
    {{"overflow_caught_after_the_plain_run"}, "polynomial_value",
     fixture("signed_overflow_polynomial_value.cpp"), {}, 1,
     {"\nPASS wraps_to_negative\n", "\nchecking for undefined behaviour",
      "\nFAIL wraps_to_negative: undefined behaviour or a memory error: ", " failed\n"}},
    {{"executable_instead_of_source"}, "prime_by_trial", PRIME_BY_TRIAL, {}, 0,
     {" passed, 0 failed\n"}, "checking for undefined behaviour"},
    {{"unknown_program_closest_names"}, "prime", fixture("correct_prime_by_trial.cpp"), {}, 2,
     {"check: no program prime in the course; did you mean prime_by_divisors, prime_by_trial or "
      "prime_factors?\n"}},
    {{"typo_closest_name"}, "prime_by_trail", fixture("correct_prime_by_trial.cpp"), {}, 2,
     {"did you mean prime_by_trial?\n"}},
    {{"arguments_in_the_wrong_order"}, fixture("correct_prime_by_trial.cpp"),
     "prime_by_trial", {}, 2, {"check: the program's name comes first, then your file: check "
     "prime_by_trial "}},
    {{"no_such_file"}, "greeting", "nowhere/moj.cpp", {}, 2,
     {"\ncheck: no such file: nowhere/moj.cpp\n"}, "compiling"},
    {{"a_folder"}, "greeting", FIXTURES_DIR, {}, 2, {" is a folder; give the file of your program "
     "in it\n"}, "compiling"},
    {{"slow_cases_left_out"}, "prime_by_divisors", fixture("correct_prime_by_trial.cpp"),
     {no_sanitize}, 0, {"\n(2 slow cases left out: --slow runs them)\n12 passed, 0 failed\n"},
     "n_int_max"},
    {{"slow_cases_run_with_slow"}, "prime_by_divisors", fixture("correct_prime_by_trial.cpp"),
     {"--slow", no_sanitize}, 0, {"\nPASS n_int_max\n", "\nPASS n_2147483646\n",
     "\n14 passed, 0 failed\n"}, "left out"},
    {{"slow_case_keeps_its_longer_limit"}, "prime_by_divisors",
     fixture("takes_its_time_prime_by_divisors.cpp"), {"--slow", "--timeout", "2", no_sanitize}, 0,
     {"\nPASS n_int_max\n", "\nPASS n_2147483646\n", "\n14 passed, 0 failed\n"}},
    {{"neither_source_nor_executable"}, "greeting", fixture("../CMakeLists.txt"), {}, 2,
     {"is neither a C nor a C++ source file"}},
    // A run stopped by a limit of the sandbox is named by the limit (on
    // greeting: one case, one run); and the report says what protected it.
    {{"file_size_limit_named"}, "greeting", hostile("large_file.c"), {no_sanitize}, 1,
     {"\nsandbox: ", "\nFAIL greeting: wrote more than 16 MB to a file\n"}},
    // 256 MB filled takes a second or more where fresh memory is slow: the
    // time limit is not what this row is about.
    {{"memory_limit_named"}, "greeting", hostile("allocates.cpp"),
     {"--timeout", "20", no_sanitize}, 1,
     {"\nFAIL greeting: used more memory than the limit of 256 MB\n"}},
    {{"process_limit_named"}, "greeting", fixture("starts_processes_greeting.c"),
     {"--timeout", "1", no_sanitize}, 1,
     {"\nFAIL greeting: tried to start too many processes\n", "\n  ended: killed with "}},
};
// clang-format on

// check's command line as a beginner may get it wrong: the words and the
// exit status (2) of each mistake, and --help.
struct Usage : rows::Named {
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> shows;  // parts of what check prints
    std::string hides = {};
};

const char* const listed_by_topic =
    "The programs, by topic:\n  Integer exercises: prime_by_divisors, "
    "prime_by_trial,";

// clang-format off
const Usage usages[] = {
    {{"no_arguments_shows_an_example"}, {}, 2,
     {"\nusage: check PROGRAM FILE\n", "\n    check prime_by_trial moj.cpp\n"}},
    {{"file_alone_named_after_a_program"}, {fixture("missing_newline_greeting.cpp")}, 2,
     {"a version of? Give the program's name first: check greeting ",
      "missing_newline_greeting.cpp\n"}, "is required"},
    {{"file_alone_named_after_none"}, {"moj.cpp"}, 2,
     {"\ncheck: which program is moj.cpp a version of? Give the program's name first: check "
      "PROGRAM moj.cpp. ", listed_by_topic}},
    {{"program_without_a_file"}, {"greeting"}, 2,
     {"\ncheck: which file? Give your version after the program's name: check greeting moj.cpp\n"}},
    {{"name_close_to_no_program_lists_them"}, {"no_such_program", "f.c"}, 2,
     {"\ncheck: no program no_such_program in the course. ", listed_by_topic,
      "\n  Array exercises: array_search, array_sort, array_minimum\n"}, "did you mean"},
    {{"help_lists_the_programs_by_topic"}, {"--help"}, 0,
     {listed_by_topic, "\n  Types, operators and arithmetic: ", "\n  --timeout "}},
};
// clang-format on

class CheckUsage : public testing::TestWithParam<Usage> {};

TEST_P(CheckUsage, HelpsABeginner)
{
    const Usage& u = GetParam();
    RunResult run = run_check(u.arguments);
    std::string all = "\n" + run.out + run.err;
    EXPECT_TRUE(run.exited() && run.status == u.status)
        << describe_end(run) << ", expected exit status " << u.status << "\n"
        << all;
    for (const std::string& shown : u.shows) {
        EXPECT_NE(all.find(shown), std::string::npos) << "expected to see:\n"
                                                      << shown << "\nin:\n"
                                                      << all;
    }
    if (!u.hides.empty()) {
        EXPECT_EQ(all.find(u.hides), std::string::npos) << "did not expect:\n"
                                                        << u.hides << "\nin:\n"
                                                        << all;
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CheckUsage, testing::ValuesIn(usages), rows::name_of<Usage>);

class Check : public testing::TestWithParam<Version> {};

TEST_P(Check, GivesTheVerdict)
{
    const Version& f = GetParam();
    std::vector<std::string> arguments = f.options;
    arguments.insert(arguments.end(), {f.program, f.file});
    RunResult run = run_check(arguments);
    std::string all = "\n" + run.out + run.err;
    EXPECT_TRUE(run.exited() &&
                (run.status == f.status || (f.status == any_status && run.status <= 1)))
        << describe_end(run) << ", expected exit status " << f.status << "\n"
        << all;
    for (const std::string& shown : f.shows) {
        EXPECT_NE(all.find(shown), std::string::npos) << "expected to see:\n"
                                                      << visible(shown) << "\nin:\n"
                                                      << all;
    }
    if (!f.hides.empty()) {
        EXPECT_EQ(all.find(f.hides), std::string::npos) << "did not expect:\n"
                                                        << f.hides << "\nin:\n"
                                                        << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, Check, testing::ValuesIn(versions), rows::name_of<Version>);

// check's whole report on a fixture, one of each kind that does not
// depend on the compiler, compared with the report kept in check_reports/:
// the layout of the report is what these pin. check runs in the fixtures'
// folder and is given the file by its name, as a student gives it.
struct Report : rows::Named {
    std::vector<std::string> arguments;
    int status;
};

// clang-format off
const Report reports[] = {
    {{"pass"}, {"prime_by_trial", "correct_prime_by_trial.cpp"}, 0},
    {{"different_text"}, {"distinct_prime_factors", "off_by_one_distinct_prime_factors.cpp"}, 1},
    {{"missing_newline"}, {"greeting", "missing_newline_greeting.cpp"}, 1},
    {{"extra_newline"}, {"greeting", "extra_newline_greeting.cpp"}, 1},
    {{"trailing_blanks"}, {"greeting", "trailing_blanks_greeting.c"}, 1},
    {{"different_spacing"}, {"prime_by_trial", "missing_blank_prime_by_trial.cpp"}, 1},
    {{"letter_case"}, {"greeting", "lower_case_greeting.cpp"}, 1},
    {{"no_output"}, {"greeting", "silent_greeting.cpp"}, 1},
    {{"windows_line_ends"}, {"greeting", "windows_line_ends_greeting.cpp"}, 1},
    {{"exit_status"}, {"greeting", "returns_1_greeting.cpp"}, 1},
    {{"crashed"}, {"array_sort", "crashes_after_output_array_sort.cpp"}, 1},
    {{"still_running_after_everything"},
     {"--timeout", "1", "array_sort", "hangs_after_output_array_sort.cpp"}, 1},
    // Two seconds, so that each of the 18 loops has printed its prompt
    // before it is stopped, even on a busy machine.
    {{"still_running_on_every_case"},
     {"--timeout", "2", "prime_by_trial", "loops_always_prime_by_trial.c"}, 1},
    {{"too_much_output"}, {"greeting", "floods_greeting.cpp"}, 1},
    {{"crashed_after_a_prompt"}, {"prime_by_trial", "prompt_then_abort_prime_by_trial.c"}, 1},
    {{"still_computing"}, {"--timeout", "1", "binomial_methods", "too_slow_binomial_methods.cpp"}, 1},
};
// clang-format on

class CheckReport : public testing::TestWithParam<Report> {};

TEST_P(CheckReport, IsTheKeptReport)
{
    const Report& r = GetParam();
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = FIXTURES_DIR;
    std::vector<std::string> argv = {CHECK_PATH};
    argv.insert(argv.end(), r.arguments.begin(), r.arguments.end());
    RunResult run = run_command(argv, "", options);
    EXPECT_TRUE(run.exited() && run.status == r.status) << describe_end(run) << "\n" << run.err;
    // The line of the sandbox, which depends on the machine (sandbox.hpp),
    // stands before the last line; the kept reports leave it out.
    std::size_t line = run.out.rfind("\nsandbox: ");
    ASSERT_NE(line, std::string::npos) << run.out;
    run.out.erase(line + 1, run.out.find('\n', line + 1) - line);
    // So does the line of a verdict near its time limit, which depends on
    // the machine's load.
    for (std::size_t at = run.out.find("\n  near its time limit: "); at != std::string::npos;
         at = run.out.find("\n  near its time limit: ", at))
        run.out.erase(at + 1, run.out.find('\n', at + 1) - at);
    std::string kept = read_file(std::string(REPORTS_DIR) + "/" + r.name + ".txt");
    // A loop whose condition nothing changes is clang-tidy's to find: a
    // check built without it gives no hint of it.
    if (std::string(CLANG_TIDY).empty()) {
        std::size_t hint = kept.find("hint: line 7: likely a loop that never ends");
        if (hint != std::string::npos)
            kept.erase(hint, kept.find('\n', hint) + 1 - hint);
    }
    std::string difference = describe_difference(kept, run.out);
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Versions, CheckReport, testing::ValuesIn(reports), rows::name_of<Report>);

// check's whole report in Croatian, compared with the reports kept in
// check_reports/hr/: asked for by LANG on a machine where no Croatian
// locale was generated (the C library's gettext would answer in English
// there), or by --lang under LANG=C. The compiler's messages are its own,
// in its language and of its version: they are cut from a report that has
// them, between check's first line and its own "check: " line.
struct CroatianReport : rows::Named {
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int status;
};

const std::vector<std::string> croatian_locale = {"LC_ALL=", "LC_MESSAGES=", "LANG=hr_HR.UTF-8"};
const std::vector<std::string> c_locale = {"LC_ALL=", "LC_MESSAGES=", "LANG=C"};

// clang-format off
const CroatianReport croatian_reports[] = {
    {{"pass"}, croatian_locale, {"prime_by_trial", "correct_prime_by_trial.cpp"}, 0},
    {{"different_text"}, croatian_locale,
     {"distinct_prime_factors", "off_by_one_distinct_prime_factors.cpp"}, 1},
    {{"different_text_by_option"}, c_locale,
     {"--lang", "hr", "distinct_prime_factors", "off_by_one_distinct_prime_factors.cpp"}, 1},
    {{"crashed"}, croatian_locale, {"array_sort", "crashes_after_output_array_sort.cpp"}, 1},
    {{"still_running_after_everything"}, croatian_locale,
     {"--timeout", "1", "array_sort", "hangs_after_output_array_sort.cpp"}, 1},
    {{"exit_status"}, {"LC_ALL=hr_HR.UTF-8", "LANG=C"}, {"greeting", "returns_1_greeting.cpp"}, 1},
    {{"does_not_compile"}, {"LC_ALL=", "LC_MESSAGES=hr_HR.UTF-8", "LANG=C"},
     {"greeting", "compile_error_greeting.cpp"}, 2},
};
// clang-format on

class CheckReportInCroatian : public testing::TestWithParam<CroatianReport> {};

TEST_P(CheckReportInCroatian, IsTheKeptReport)
{
    const CroatianReport& r = GetParam();
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = FIXTURES_DIR;
    options.environment = r.environment;
    std::vector<std::string> argv = {CHECK_PATH};
    argv.insert(argv.end(), r.arguments.begin(), r.arguments.end());
    RunResult run = run_command(argv, "", options);
    EXPECT_TRUE(run.exited() && run.status == r.status) << describe_end(run) << "\n" << run.err;
    // The sandbox's line, which depends on the machine, is left out.
    if (std::size_t line = run.out.rfind("\npješčanik: "); line != std::string::npos)
        run.out.erase(line + 1, run.out.find('\n', line + 1) - line);
    else if (std::size_t own = run.out.rfind("\ncheck: "); own != std::string::npos)
        run.out.erase(run.out.find('\n') + 1, own - run.out.find('\n'));
    else
        ADD_FAILURE() << "neither the sandbox's line nor a line of check's own:\n" << run.out;
    // So does the line of a verdict near its time limit, which depends on
    // the machine's load.
    for (std::size_t at = run.out.find("\n  blizu vremenskog ograničenja: ");
         at != std::string::npos; at = run.out.find("\n  blizu vremenskog ograničenja: ", at))
        run.out.erase(at + 1, run.out.find('\n', at + 1) - at);
    std::string difference = describe_difference(
        read_file(std::string(REPORTS_DIR) + "/hr/" + r.name + ".txt"), run.out);
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Versions, CheckReportInCroatian, testing::ValuesIn(croatian_reports),
                         rows::name_of<CroatianReport>);

// The JSON results: exercism's shape (version 2), plus what a course
// platform needs to show each case.
// A use of the network is named where the sandbox can tell it (bubblewrap
// with its filter); elsewhere the network is not the sandbox's to close.
TEST(Check, NamesAUseOfTheNetwork)
{
    if (!sandbox_tells_network())
        GTEST_SKIP() << sandbox_protection();
    RunResult run = run_check({no_sanitize, "greeting", hostile("network.c")});
    EXPECT_TRUE(run.exited() && run.status == 1) << describe_end(run) << run.out << run.err;
    EXPECT_NE(run.out.find("\nFAIL greeting: tried to use the network\n"), std::string::npos)
        << run.out;
}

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
        EXPECT_EQ(t["test_code"], "input: " + (c.input.empty() ? "(none)" : visible(c.input)) +
                                      "\nchecks: " + c.checks);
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

// The processes whose executable and command line are as asked.
std::vector<pid_t> processes_where(
    const std::function<bool(const std::string& exe, const std::string& cmdline)>& wanted)
{
    std::vector<pid_t> found;
    for (const std::filesystem::path& folder : process_folders()) {
        std::error_code error;
        std::string exe = std::filesystem::read_symlink(folder / "exe", error).string();
        if (wanted(exe, process_file(folder / "cmdline")))
            found.push_back(std::stoi(folder.filename().string()));
    }
    return found;
}

// Ctrl-C while a case runs, a loop that does not end: check kills the
// program, removes its folder and ends with 128 + SIGINT.
TEST(Check, CtrlCLeavesNoProcessAndNoFolder)
{
    namespace fs = std::filesystem;
    // A folder of this run's own: what another run left cannot be taken
    // for this run's program.
    std::string name = testing::TempDir() + "check-ctrl-c-XXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    fs::path folder = name;
    fs::copy_file(fixture("loops_always_prime_by_trial.c"), folder / "moj.c");
    RunResult run;
    std::thread checking([&] {
        RunOptions options;
        options.timeout = std::chrono::minutes(2);
        options.environment = {"TMPDIR=" + folder.string()};
        run = run_command(
            {CHECK_PATH, "--timeout", "60", "prime_by_trial", (folder / "moj.c").string()}, "",
            options);
    });
    // Wait until the compiled program runs, then press Ctrl-C at check.
    // The program is check's build in its folder, or without bubblewrap
    // (run as nobody by root) a copy in the run's own folder: both in
    // TMPDIR.
    const std::string programs = folder.string() + "/";
    auto running_programs = [&] {
        return processes_where([&](const std::string& exe, const std::string&) {
            return exe.rfind(programs, 0) == 0;
        });
    };
    for (int i = 0; i < 600 && running_programs().empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(running_programs().empty()) << "the program never ran";
    auto checks = processes_where([&](const std::string& exe, const std::string& cmdline) {
        return exe == CHECK_PATH && cmdline.find((folder / "moj.c").string()) != std::string::npos;
    });
    for (pid_t pid : checks)
        ::kill(pid, SIGINT);
    checking.join();

    EXPECT_TRUE(run.exited() && run.status == 128 + SIGINT) << describe_end(run) << "\n"
                                                            << run.out << run.err;
    EXPECT_EQ(running_programs(), std::vector<pid_t>{}) << "a program was left running";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"moj.c"}) << "check's folder was left behind";
    for (pid_t pid : running_programs())
        ::kill(pid, SIGKILL);  // what a failing check left, so that it loops no longer
    fs::remove_all(folder);
}

// A slow case keeps the limit it needs when --timeout is shorter: the
// suite's own prime_by_divisors loops 2^31 times in about 4 s. The quick
// cases, all at once, each started in the sandbox while the slow ones keep
// the cores busy, are given two seconds.
TEST(SlowCheck, SlowCaseKeepsItsOwnLimit)
{
    const ProgramSource* source = nullptr;
    for (const ProgramSource& program : suite_programs()) {
        if (program.name == "prime_by_divisors")
            source = &program;
    }
    ASSERT_NE(source, nullptr);
    RunResult run =
        run_check({"--slow", "--timeout", "2", no_sanitize, "prime_by_divisors", source->path()});
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("\nPASS n_int_max\n"), std::string::npos) << run.out;
}

// On one core, the 18 cases of a version at once keep each other from the
// processor: a case that met its time limit computing, with less
// processor time than the limit, is run again alone before it is called
// a time-out, and the report says so. A version that needs 0.3 s of
// processor time a case (5.4 s for the 18, past the limit of 3 s) passes
// every case, however loaded the core, even with six endless loops of
// other programs beside it (where a case may end as its limit comes, as
// the runner looks at it); an endless loop is run again once, and its
// other cases are not.
struct Loaded : rows::Named {
    std::string file;
    int busy;  // endless loops of other programs on the same core
    int status;
    std::vector<std::string> shows;
};

// clang-format off
const Loaded loaded[] = {
    {{"slow_beside_the_others_passes_alone"}, "computes_a_while_prime_by_trial.cpp", 0, 0,
     {"\n18 passed, 0 failed\n"}},
    {{"slow_on_a_busy_core_passes"}, "computes_a_while_prime_by_trial.cpp", 6, 0,
     {"\n18 passed, 0 failed\n"}},
    {{"endless_loop_run_again_once"}, "loops_always_prime_by_trial.c", 0, 1,
     {"; run again alone, it met it again\n", "; not run again, since another case met it alone\n",
      "\n0 passed, 18 failed\n"}},
};
// clang-format on

// Endless loops on one core for as long as it lives.
class BusyCore {
public:
    BusyCore(int core, int loops)
    {
        for (int i = 0; i < loops; i++) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(core, &one);
                ::sched_setaffinity(0, sizeof one, &one);
                volatile unsigned spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;
    ~BusyCore()
    {
        for (pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> pids_;
};

class SlowCheckLoaded : public testing::TestWithParam<Loaded> {};

TEST_P(SlowCheckLoaded, RunsACaseAgainAloneBeforeATimeOut)
{
    const Loaded& row = GetParam();
    cpu_set_t cores;
    ASSERT_EQ(::sched_getaffinity(0, sizeof cores, &cores), 0);
    int core = 0;
    while (CPU_ISSET(core, &cores) == 0)
        core++;
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    const BusyCore busy(core, row.busy);
    RunResult run =
        run_command({"taskset", "-c", std::to_string(core), CHECK_PATH, no_sanitize, "--verbose",
                     "--timeout", "3", "prime_by_trial", fixture(row.file.c_str())},
                    "", options);
    EXPECT_TRUE(run.exited() && run.status == row.status) << describe_end(run) << "\n"
                                                          << run.out << run.err;
    for (const std::string& part : row.shows)
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nnot in:\n" << run.out;
    // A passing case met its limit only beside the others: run alone, it
    // ended in time (which cases, and whether any, depends on the load: on
    // a busy machine the runner may look only once a case has ended).
    if (row.status == 0 && run.out.find("beside the other cases") != std::string::npos) {
        EXPECT_NE(run.out.find("; run again alone, it ended in time\n"), std::string::npos)
            << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SlowCheckLoaded, testing::ValuesIn(loaded), rows::name_of<Loaded>);

// results.json, field by field, for each way a run can end. The test
// looked at is the first of the table.
struct JsonCase : rows::Named {
    std::vector<std::string> arguments;
    const char* status;
    nlohmann::json exit_status;
    nlohmann::json signal;
    std::string output;
    std::string message;  // how the message begins; empty: no message
};

// The tables are read only when the tests run, never while static objects
// are made: the tables' own constants may not be made yet.
std::string sorted_output()
{
    return table_of("array_sort")->cases.front().output;
}

std::string flood_output()
{
    std::string lines;
    while (lines.size() < 500)
        lines += "Dobar dan.\n";
    // The program is stopped at the output cap: all of that was its output.
    return lines.substr(0, 500) + "\n[cut at 500 characters of " +
           std::to_string(case_limits.output_bytes) + "]";
}

// clang-format off
std::vector<JsonCase> json_cases()
{
    return {
    {{"pass"}, {no_sanitize, "greeting", fixture("only_c_greeting.c")}, "pass", 0, nullptr,
     "Dobar dan.\n", ""},
    {{"fail"}, {"greeting", fixture("missing_newline_greeting.cpp")}, "fail", 0, nullptr,
     "Dobar dan.", "a missing newline at the end\n  checks: "},
    {{"crash"}, {"array_sort", fixture("crashes_after_output_array_sort.cpp")}, "error", nullptr,
     SIGABRT, sorted_output(), "crashed: abort: "},
    {{"timeout"}, {"--timeout", "1", "array_sort", fixture("hangs_after_output_array_sort.cpp")},
     "error", nullptr, nullptr, sorted_output(), "still running after 1 s: "},
    {{"output_cut"}, {"greeting", fixture("floods_greeting.cpp")}, "error", nullptr, nullptr,
     flood_output(), "too much output"},
    {{"crash_after_a_prompt"}, {no_sanitize, "prime_by_trial", fixture("prompt_then_abort_prime_by_trial.c")},
     "error", nullptr, SIGABRT, " Upisi broj n: ", "crashed: abort: "},
};
}
// clang-format on

class CheckJson : public testing::TestWithParam<JsonCase> {};

TEST_P(CheckJson, HoldsHowTheRunEnded)
{
    const JsonCase& j = GetParam();
    std::string path = testing::TempDir() + "check_" + j.name + ".json";
    std::vector<std::string> arguments = {"--json", path};
    arguments.insert(arguments.end(), j.arguments.begin(), j.arguments.end());
    run_check(arguments);
    std::ifstream file(path);
    nlohmann::json results = nlohmann::json::parse(file);
    EXPECT_LT(std::filesystem::file_size(path), 100 * 1024U) << "results.json is too large";
    std::remove(path.c_str());

    const nlohmann::json& t = results["tests"].at(0);
    EXPECT_EQ(t["status"], j.status);
    EXPECT_EQ(t["exit_status"], j.exit_status);
    EXPECT_EQ(t["signal"], j.signal);
    EXPECT_EQ(t["output"], j.output);
    if (j.message.empty()) {
        EXPECT_TRUE(t["message"].is_null()) << t["message"];
    } else {
        EXPECT_EQ(t["message"].get<std::string>().rfind(j.message, 0), 0U) << t["message"];
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, CheckJson, testing::ValuesIn(json_cases()),
                         rows::name_of<JsonCase>);

// A program that floods its output: every text of results.json is cut at
// its bound, and the cut is said in the field.
TEST(Check, JsonTextsWithinBounds)
{
    std::string path = testing::TempDir() + "check_bounds.json";
    run_check({"--json", path, no_sanitize, "greeting", fixture("floods_greeting.cpp")});
    std::ifstream file(path);
    nlohmann::json results = nlohmann::json::parse(file);
    std::remove(path.c_str());

    // How much it printed before it was stopped depends on the machine's
    // speed: the note says it, after the text kept.
    const nlohmann::json& t = results["tests"].at(0);
    std::string actual = t["actual"];
    ASSERT_GT(actual.size(), 10240U) << actual;
    EXPECT_EQ(actual.substr(10240).rfind("\n[cut at 10240 characters of ", 0), 0U)
        << actual.substr(10240);
    std::string output = t["output"];
    EXPECT_EQ(output.substr(0, 500), actual.substr(0, 500));
    EXPECT_EQ(output.substr(500).rfind("\n[cut at 500 characters of ", 0), 0U) << output;
    EXPECT_EQ(t["expected"], "Dobar dan.\n");
}

// A case whose plain run crashed, and in which the sanitizers' run then
// named undefined behaviour: results.json gives the cause as its kind and
// status, as the report does and the page, whose build traps on it.
TEST(Check, JsonKindIsWhatTheSanitizersFound)
{
    std::string path = testing::TempDir() + "check_sanitizers_kind.json";
    run_check({"--json", path, "prime_by_trial", fixture("crash_prime_by_trial.cpp")});
    std::ifstream file(path);
    nlohmann::json results = nlohmann::json::parse(file);
    std::remove(path.c_str());
    nlohmann::json found;
    for (const nlohmann::json& t : results["tests"]) {
        if (t["name"] == "n_even_large")
            found = t;
    }
    ASSERT_FALSE(found.is_null()) << results.dump(2);
    EXPECT_EQ(found["kind"], "undefined_behaviour") << found.dump(2);
    EXPECT_EQ(found["status"], "fail") << found.dump(2);
}

// A sanitizer's report names files by absolute paths; results.json names
// them as the student did, and shows nothing of check's own folder.
TEST(Check, NoPathOfTheMachineInJson)
{
    std::string path = testing::TempDir() + "check_paths.json";
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = FIXTURES_DIR;
    run_command(
        {CHECK_PATH, "--json", path, "--sanitize", "array_sort", "reads_past_end_array_sort.cpp"},
        "", options);
    std::ifstream file(path);
    nlohmann::json results = nlohmann::json::parse(file);
    std::remove(path.c_str());
    std::string message = results["tests"].at(0)["message"];
    EXPECT_NE(message.find(" reads_past_end_array_sort.cpp:"), std::string::npos) << message;
    EXPECT_EQ(message.find(FIXTURES_DIR), std::string::npos) << message;
    EXPECT_EQ(message.find("/check-"), std::string::npos) << message;
}

// What a version was seen to do, in results.json's behaviour: a thread
// and a process it started beside itself and a file it left in its
// folder, which fail nothing; a version that does none of it shows none.
TEST(Check, SaysWhatAVersionWasSeenToDo)
{
    const std::string json = testing::TempDir() + "check_behaviour.json";
    for (const auto& [file, started] :
         {std::pair{"helpers_greeting.c", 1}, std::pair{"trailing_blanks_greeting.c", 0}}) {
        RunResult run = run_check({"--no-sanitize", "--json", json, "greeting", fixture(file)});
        nlohmann::json results = nlohmann::json::parse(read_file(json));
        const nlohmann::json& seen = results["behaviour"];
        EXPECT_EQ(seen["processes_started"], started) << file << ": " << seen.dump();
        EXPECT_EQ(seen["threads_started"], started) << file << ": " << seen.dump();
        EXPECT_EQ(seen["network"], false) << file;
        EXPECT_EQ(seen["files_written"],
                  started > 0 ? nlohmann::json{"notes.txt"} : nlohmann::json::array())
            << file << ": " << seen.dump();
        if (started > 0) {
            EXPECT_EQ(run.status, 0) << run.out;
        }
    }
    std::remove(json.c_str());
}

// The file as the student gave it, bare, relative or absolute, is how a
// report names it, on standard output and in results.json: in the
// compiler's warnings, in what the program's assert prints of its source
// (argv[0] too) and in the sanitizers' findings; no path of check's own
// folders, nor of the folder check was run in, is left in front of it.
struct GivenPath : rows::Named {
    std::string given;  // the file as given; "ABS/" the absolute path of the folder
    std::string cwd;    // where check runs: "folder", its parent "above", or "/"
    std::string named;  // how the report names it; "ABS/" as above
};

// clang-format off
const GivenPath given_paths[] = {
    {{"bare"}, "moj.cpp", "folder", "moj.cpp"},
    {{"relative"}, "sub/moj.cpp", "above", "sub/moj.cpp"},
    {{"absolute_in_the_working_folder"}, "ABS/moj.cpp", "folder", "moj.cpp"},
    {{"absolute_below"}, "ABS/moj.cpp", "above", "sub/moj.cpp"},
    {{"absolute_elsewhere"}, "ABS/moj.cpp", "/", "ABS/moj.cpp"},
};
// clang-format on

class CheckPath : public testing::TestWithParam<GivenPath> {};

TEST_P(CheckPath, IsTheFileAsGiven)
{
    const GivenPath& row = GetParam();
    std::string pattern = testing::TempDir() + "given-paths-XXXXXX";
    const std::filesystem::path top = ::mkdtemp(pattern.data());
    const std::filesystem::path folder = top / "sub";
    std::filesystem::create_directories(folder);
    // An unused variable draws a warning that names the file; assert names
    // it again as the program fails.
    std::string source = read_file(fixture("crashes_after_output_array_sort.cpp"));
    source.replace(source.find("int main()\n{"), 12, "int main()\n{\n    int unused;");
    std::ofstream(folder / "moj.cpp") << source;
    auto absolute = [&](std::string text) {
        if (text.rfind("ABS/", 0) == 0)
            text.replace(0, 4, folder.string() + "/");
        return text;
    };
    std::string json = (top / "results.json").string();
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.working_directory = row.cwd == "folder"  ? folder.string()
                                : row.cwd == "above" ? top.string()
                                                     : row.cwd;
    RunResult run = run_command(
        {CHECK_PATH, "--no-sanitize", "--json", json, "array_sort", absolute(row.given)}, "",
        options);
    const std::string named = absolute(row.named);
    const std::string message = nlohmann::json::parse(read_file(json))["tests"][0]["message"];
    std::filesystem::remove_all(top);
    EXPECT_NE(run.out.find("\n" + named + ":8:9: warning: unused variable"), std::string::npos)
        << run.out;
    // After the first line, which says which file is compiled as it was given.
    for (const std::string& shown : {run.out.substr(run.out.find('\n')), message}) {
        EXPECT_NE(shown.find("program:\u00b7" + named + ":20:\u00b7int\u00b7main():"),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find("/check-"), std::string::npos) << shown;
        if (named[0] != '/') {
            EXPECT_EQ(shown.find("/" + named), std::string::npos) << shown;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Given, CheckPath, testing::ValuesIn(given_paths),
                         rows::name_of<GivenPath>);

// A Windows executable, with the test preset that runs the tables under
// Wine: in a new Wine prefix, whose making takes about 8 s on a quiet
// machine, the first case must still pass within a limit shorter than
// that. Once Wine has started, a run takes well under a second; the limit
// leaves room for a loaded machine.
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
        {CHECK_PATH, "--timeout", "5", "greeting", program_path("greeting")}, "", options);
    run_command({"wineserver", "-k"}, "", options);
    std::filesystem::remove_all(prefix);
    ASSERT_TRUE(run.exited()) << describe_end(run) << "\n" << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "starting Wine\nPASS greeting\n1 passed, 0 failed\n");
}

// Out of /tmp, where the sandbox's /tmp does not reach: check's own
// temporary folder when TMPDIR names a folder elsewhere, and a student's
// executable in a folder that only its owner may enter (run as root, the
// sandbox runs the programs as nobody). Each version must pass. The
// folder is beside the build, out of /tmp where the build is.
TEST(Check, RunsProgramsFromFoldersOutOfTmp)
{
    std::string folder = std::string(OUT_OF_TMP_DIR) + "/owner-only-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << folder;
    const std::string executable = folder + "/moj_program";
    std::filesystem::copy_file(PRIME_BY_TRIAL, executable);
    RunOptions options;
    options.timeout = std::chrono::minutes(2);
    options.environment = {"TMPDIR=" + folder};
    RunResult from_source =
        run_command({CHECK_PATH, "greeting", fixture("only_c_greeting.c")}, "", options);
    RunResult executable_run = run_check({"prime_by_trial", executable});
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(from_source.exited() && from_source.status == 0)
        << describe_end(from_source) << "\n"
        << from_source.out << from_source.err;
    EXPECT_TRUE(executable_run.exited() && executable_run.status == 0)
        << describe_end(executable_run) << "\n"
        << executable_run.out << executable_run.err;
}

// Each program of the suite, compiled from its own source by check,
// passes its own table, with no hint: check and the tables agree. The quick cases take
// milliseconds, but for common_measure's subtractions from INT_MIN (about
// 0.1 s of processor time, several times that on a loaded machine): the
// usual limit.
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
    RunResult run = run_check({"--no-sanitize", GetParam().name, GetParam().path});
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << "\n" << run.out << run.err;
    // A correct program gets no hint of a mistake.
    EXPECT_EQ(run.out.find("hint:"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, CheckOwnSource, testing::ValuesIn(own_sources()),
                         rows::name_of<OwnSource>);

}  // namespace
