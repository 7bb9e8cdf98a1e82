// The judgement on a run, without running anything: the kind of each
// verdict and the order in which the kinds are decided, the visible text
// and its caret, and the transcript of a run. Each table row is one
// promise of the README's table of kinds or of the reports' layout.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "cases.hpp"
#include "named_rows.hpp"
#include "outcomes.hpp"
#include "process.hpp"
#include "suite.hpp"
#include "transcript.hpp"
#include "verdict.hpp"
#include "visible_text.hpp"

namespace {

using namespace std::string_literals;

// Runs as the runner reports them.
RunResult exited(std::string out, int status, std::string err = "")
{
    // Base of the three builders below, which call it and then change what differs. Fields not set
    // here keep RunResult's defaults, so a new field with an unsuitable default would change every
    // table in this file at once.
    RunResult run;
    run.out = std::move(out);
    run.err = std::move(err);
    run.status = status;
    run.input_ended = true;
    return run;
}

// The exit status is -1 because a process ended by a signal has none of its own. The signal alone
// must decide the verdict: the crash row in the contract table expects the signal's words, not
// "exit status -1".
RunResult killed_by(int signal, std::string out, std::string err = "")
{
    RunResult run = exited(std::move(out), -1, std::move(err));
    run.signal = signal;
    return run;
}

// A run stopped at the time limit. Whether its input had ended is a parameter because the
// verdict's words depend on it: true leads to "it had been given all of its input", false to "it
// had not read all of its input". The assignment has to come after exited, which sets the field to
// true.
RunResult still_running(std::string out, bool input_ended, std::string err = "")
{
    RunResult run = exited(std::move(out), -1, std::move(err));
    run.timed_out = true;
    run.input_ended = input_ended;
    // The summaries in the tables spell this value out as "after 3 s", so the two change together.
    run.timeout = std::chrono::seconds(3);
    return run;
}

// The flag marks the overflow, not the length of the text: the row that uses this passes only four
// bytes and still expects "too much output".
RunResult cut_off(std::string out)
{
    RunResult run = exited(std::move(out), -1);
    run.output_cut = true;
    return run;
}

// An aggregate with a base class, so each row opens with an inner pair of braces for the base,
// which holds the row's name, followed by the members in their declared order.
struct KindCase : rows::Named {
    std::string expected;  // the table's output
    int expected_status;   // the table's status
    RunResult run;
    std::string kind;  // empty: the case passes
};

// The strings from here down to the table are built at run time, in the order they are written.
// They have to stay above the table that copies them, or its rows would be filled from strings not
// yet constructed.
const std::string ubsan = "p.cpp:9:5: runtime error: signed integer overflow\n";
// The report opens with a rule of equal signs. The summary is expected to skip it and quote the
// line with the error, without its line end.
const std::string asan =
    "=================\n==12==ERROR: AddressSanitizer: stack-buffer-overflow\n";
// Here an empty line and a rule come before the line to be quoted, and more text follows it, so
// taking simply the first or the last line of standard error would fail the row.
const std::string leak = "\n=================================================================\n"
                         "==7==ERROR: LeakSanitizer: detected memory leaks\n\nDirect leak of 16 "
                         "byte(s) in 1 object(s) allocated from:\n";
// The words for a program that reads, got all of its input and gave no sign of having used it.
// Rows of two tables compare a whole summary with this text.
const std::string looping = "still running after 3 s: it had been given all of its input and was "
                            "still computing: too slow, or a loop that does not end";

// clang-format off
const KindCase kind_cases[] = {
    {{"passes"}, "Dobar dan.\n", 0, exited("Dobar dan.\n", 0), ""},
    {{"passes_a_failed_read"}, " Upisi broj n: ", 1, exited(" Upisi broj n: ", 1, "Greska.\n"), ""},
    {{"exit_status"}, "Dobar dan.\n", 0, exited("Dobar dan.\n", 1),
     "a different exit status (expected 0, got 1): return 0 means success"},
    {{"exit_status_of_a_failed_read"}, " Upisi broj n: ", 1, exited(" Upisi broj n: ", 0),
     "a different exit status (expected 1, got 0): return 1 after a failed read"},
    {{"no_output"}, "Dobar dan.\n", 0, exited("", 0), "no output at all"},
    {{"no_output_before_exit_status"}, "Dobar dan.\n", 0, exited("", 1), "no output at all"},
    {{"text_before_exit_status"}, "Dobar dan.\n", 0, exited("Dobar dan!\n", 1), "different text"},
    {{"windows_line_ends"}, "a\nb\n", 0, exited("a\r\nb\r\n", 0),
     "Windows line ends (\\r\\n): print \\n only"},
    {{"windows_line_ends_and_more"}, "a\nb\n", 0, exited("a\r\nc\r\n", 0), "different text"},
    {{"missing_newline"}, "Dobar dan.\n", 0, exited("Dobar dan.", 0), "a missing newline at the end"},
    {{"extra_newline"}, "Dobar dan.\n", 0, exited("Dobar dan.\n\n", 0), "an extra newline at the end"},
    {{"trailing_blank"}, "a\nb\n", 0, exited("a \nb\n", 0), "trailing blanks"},
    {{"trailing_tab_missing"}, "a\t\nb\n", 0, exited("a\nb\n", 0), "trailing blanks"},
    {{"missing_leading_blank"}, " Broj 5\n", 0, exited("Broj 5\n", 0), "different spacing"},
    {{"extra_blank_inside"}, " Broj 5\n", 0, exited(" Broj  5\n", 0), "different spacing"},
    {{"line_end_for_a_blank"}, " Broj 5\n", 0, exited(" Broj\n5\n", 0), "different spacing"},
    {{"letter_case"}, " Broj 5\n", 0, exited(" broj 5\n", 0), "different letter case"},
    {{"letter_case_and_spacing"}, " Broj 5\n", 0, exited("broj 5\n", 0), "different text"},
    {{"different_number"}, " Broj 5\n", 0, exited(" Broj 6\n", 0), "different text"},
    {{"crash"}, "Dobar dan.\n", 0, killed_by(SIGSEGV, "Dobar dan.\n"),
     "crashed: segmentation fault: memory that is not the program's was used"},
    {{"crash_before_text"}, "Dobar dan.\n", 0, killed_by(SIGFPE, ""),
     "crashed: arithmetic exception: an integer division by zero, or a quotient too large"},
    {{"sanitizer_before_crash"}, "Dobar dan.\n", 0, killed_by(SIGABRT, "", "noise\n" + ubsan),
     "undefined behaviour or a memory error: p.cpp:9:5: runtime error: signed integer overflow"},
    {{"sanitizer_with_right_text"}, "Dobar dan.\n", 0, exited("Dobar dan.\n", 1, asan),
     "undefined behaviour or a memory error: ==12==ERROR: AddressSanitizer: stack-buffer-overflow"},
    {{"leak_after_the_right_text"}, "Dobar dan.\n", 0, killed_by(SIGABRT, "Dobar dan.\n", leak),
     "undefined behaviour or a memory error: ==7==ERROR: LeakSanitizer: detected memory leaks"},
    {{"still_running_all_printed"}, "Dobar dan.\n", 0, still_running("Dobar dan.\n", true),
     "still running after 3 s: it had printed everything expected, then did not end"},
    {{"still_running_input_ended"}, " Broj 5\n", 0, still_running("", true), looping},
    {{"still_running_input_not_read"}, " Broj 5\n", 0, still_running("", false),
     "still running after 3 s: it had not read all of its input"},
    {{"still_running_before_sanitizer"}, " Broj 5\n", 0, still_running("", true, ubsan), looping},
    {{"too_much_output"}, "a\n", 0, cut_off("aaaa"),
     "too much output (more than the cap): a loop that does not end?"},
};
// clang-format on

class KindOfRun : public testing::TestWithParam<KindCase> {};

// Rows with two faults at once pin the order. A timed out run with a sanitizer line is reported as
// still running; SIGABRT with a sanitizer line as undefined behaviour; SIGFPE with no output as a
// crash; "Dobar dan!" with status 1 as different text, not as a wrong status. So the order is time
// limit, sanitizer, crash, text, exit status, and moving a check in judge across one of these
// pairs breaks a row.
TEST_P(KindOfRun, IsDecidedInOrder)
{
    const KindCase& k = GetParam();
    // The members are the name, what the case checks, the input, the expected output and the
    // expected status. The input is left empty because the row's run is already made and nothing
    // is fed to a program.
    Case c{k.name, "what it checks", "", k.expected, k.expected_status};
    Verdict v = judge(c, k.run);
    EXPECT_EQ(v.summary, k.kind);
    // The empty kind serves twice: a passing verdict must have an empty summary, and passed must
    // be true exactly then. The next check ties the flag to the enumerator as well, so the three
    // cannot drift apart.
    EXPECT_EQ(v.passed, k.kind.empty());
    EXPECT_EQ(v.passed, v.kind == Kind::passed);
    if (!v.passed) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the details begin with the line, not whether they contain it somewhere.
        EXPECT_EQ(v.details.rfind("  checks: what it checks\n", 0), 0U) << v.details;
    }
}

// The last argument supplies the name of each test. GoogleTest wants these names unique within an
// instantiation and made of letters, digits and underscores, which limits what a row may be
// called. The result reads like Verdict/KindOfRun.IsDecidedInOrder/exit_status.
INSTANTIATE_TEST_SUITE_P(Verdict, KindOfRun, testing::ValuesIn(kind_cases),
                         rows::name_of<KindCase>);

// The words for a run stopped at the time limit depend on the program:
// whether it reads, and how far its output had gone. The cases are the
// tables' own.
struct StillRunningCase : rows::Named {
    // Looked up with table_of, so it must be the name of a program that has a table; likewise the
    // next member must name a case in that table. Renaming either there makes the row fail at an
    // assertion.
    std::string program;
    std::string case_name;
    std::string out;  // what it had printed
    std::string kind;
};

// Two rows add text after this prompt and expect different words. " U polju" gives "it had read
// its input", while " Upisi" gives the general words, so output beyond the prompt is not enough by
// itself: what was printed matters too.
const std::string array_search_prompt = "\n Upisi broj koji trazis u polju\n";

// clang-format off
const StillRunningCase still_running_cases[] = {
    {{"reads_nothing"}, "binomial_methods", "first_failures",
     "   BN: (18, 9) =        1276 <>       48620\n\n",
     "still running after 3 s: it reads nothing and was still computing: too slow, or a loop that "
     "does not end"},
    {{"reads_nothing_printed_nothing"}, "binomial_methods", "first_failures", "",
     "still running after 3 s: it reads nothing and was still computing: too slow, or a loop that "
     "does not end"},
    {{"read_and_printing_past_the_prompt"}, "array_search", "zero_missing",
     array_search_prompt + " U polju", "still running after 3 s: it had read its input and was "
     "still computing: too slow, or a loop that does not end"},
    {{"at_the_prompt"}, "array_search", "zero_missing", array_search_prompt, looping},
    {{"past_the_prompt_with_another_text"}, "array_search", "zero_missing",
     array_search_prompt + " Upisi", looping},
};
// clang-format on

class StillRunning : public testing::TestWithParam<StillRunningCase> {};

// The rows use real cases because the words depend on facts about the program, such as whether it
// reads, that a case made up here would not carry.
TEST_P(StillRunning, SaysWhyInWordsThatFitTheProgram)
{
    const StillRunningCase& s = GetParam();
    const ProgramCases* table = table_of(s.program);
    // An assertion, not an expectation: it leaves the test at once, so the loop below never goes
    // through a null pointer.
    ASSERT_NE(table, nullptr) << s.program;
    const Case* c = nullptr;
    // The loop variable has to be a reference, since its address is kept after the loop. A copy
    // would leave the pointer dangling. If two cases had the same name, the later one would be
    // used.
    for (const Case& each : table->cases) {
        if (each.name == s.case_name)
            c = &each;
    }
    ASSERT_NE(c, nullptr) << s.case_name;
    // The input has ended in each of these rows, so the words can vary only with the program and
    // with what it had printed.
    EXPECT_EQ(judge(*c, still_running(s.out, true)).summary, s.kind);
}

INSTANTIATE_TEST_SUITE_P(Verdict, StillRunning, testing::ValuesIn(still_running_cases),
                         rows::name_of<StillRunningCase>);

// The details of a failure, whole.
TEST(Verdict, DetailsOfAFailure)
{
    // The texts agree in " Broj 9 " and part at the ninth byte, n against j, which gives column 9.
    // The run also writes to standard error although its status is right, to show that the details
    // quote that text and still say "as expected".
    Case c{"n_9", "9 = 3 * 3", "9\n", " Broj 9 nije prost\n", 0};
    Verdict v = judge(c, exited(" Broj 9 je prost\n", 0, "debug\n"));
    // The caret stands under the ninth visible character: 20 characters of indent and label, then
    // 8 for the text before the difference. Three of those 8 are middle dots of two bytes each in
    // UTF-8, so counting bytes would push the caret three places too far right.
    EXPECT_EQ(v.details,
              "  checks: 9 = 3 * 3\n"
              "  input: 9\u21b5\n"
              "  first difference: output line 1, column 9 (a blank is \u00b7, a tab \u2192, "
              "a line end \u21b5)\n"
              "    expected line | \u00b7Broj\u00b79\u00b7nije\u00b7prost\u21b5\n"
              "    actual line   | \u00b7Broj\u00b79\u00b7je\u00b7prost\u21b5\n"
              "                            ^\n"
              "  standard error: debug↵\n"
              "  ended: exit status 0, as expected\n");
}

// Failures are alike, and shown once, only when their texts differ in the
// same way: the differing part of the first differing line, and the same
// line counts; their place in the text and the rest of the line do not
// count.
struct AlikeCase : rows::Named {
    // Each pair is what one failing run should have printed and what it did print. The two texts
    // of a pair must differ, or there is no failure to compare.
    std::string expected_a, actual_a;
    std::string expected_b, actual_b;
    bool alike;
};

// clang-format off
const AlikeCase alike_cases[] = {
    {{"one_for_zero_on_other_lines"}, " Broj 121: 1\n", " Broj 121: 0\n", " Broj 7: 1\n", " Broj 7: 0\n", true},
    {{"one_for_zero_and_zero_for_one"}, " Broj 12: 0\n", " Broj 12: 1\n", " Broj 7: 1\n", " Broj 7: 0\n", false},
    {{"the_same_blank_left_out"}, " Broj 2 je prost\n", "Broj 2 je prost\n", " Broj 49 nije prost\n", "Broj 49 nije prost\n", true},
    {{"stopped_after_the_prompt"}, " n: Broj 2\n", " n: ", " n: Broj 49\n", " n: ", true},
    {{"other_line_counts"}, "a\nb\n", "a\nc\n", "a\nb\n", "a\nc\nd\n", false},
};
// clang-format on

class Alike : public testing::TestWithParam<AlikeCase> {};

// The direction of a difference counts: 0 printed for 1 is not like 1 printed for 0. So does the
// number of lines: in the last row both runs print c for b, but one prints two lines and the other
// three.
TEST_P(Alike, OnlyWhenTheTextsDifferInTheSameWay)
{
    const AlikeCase& row = GetParam();
    // Both cases must outlive the outcomes below, which hold their addresses.
    Case a{"a", "", "", row.expected_a, 0};
    Case b{"b", "", "", row.expected_b, 0};
    RunResult run_a = exited(row.actual_a, 0);
    RunResult run_b = exited(row.actual_b, 0);
    Outcome first{&a, run_a, judge(a, run_a)};
    Outcome second{&b, run_b, judge(b, run_b)};
    // The key is tested first, then its effect: when the keys are equal, the report must have no
    // heading "FAIL b:" of its own for the second failure. Checking only the key would miss a
    // report that ignores it.
    EXPECT_EQ(likeness(first) == likeness(second), row.alike);
    std::string report = outcomes_report({first, second}, false);
    EXPECT_EQ(report.find("FAIL b:") == std::string::npos, row.alike) << report;
}

INSTANTIATE_TEST_SUITE_P(Verdict, Alike, testing::ValuesIn(alike_cases), rows::name_of<AlikeCase>);

// A failure whose output has more or fewer lines than expected says how
// many; a text that differs only within its lines says nothing of them.
struct LineCountCase : rows::Named {
    std::string expected;
    std::string actual;
    std::string said;  // a line of the details, or empty: none about lines
};

// clang-format off
const LineCountCase line_count_cases[] = {
    {{"printed_in_the_loop"}, "a\nb\n", "x\nx\nx\nx\nb\n", "  your version printed 5 lines, 2 were expected\n"},
    {{"one_line_short"}, "1\n2\n3\n", "1\n3\n", "  the output ends after 2 of 3 lines\n"},
    {{"one_line_for_one"}, "a\n", "b\nc\n", "  your version printed 2 lines, 1 was expected\n"},
    {{"as_many_lines"}, "a\nb\n", "a\nc\n", ""},
};
// clang-format on

class LineCount : public testing::TestWithParam<LineCountCase> {};

// The sentence depends on the direction. Two lines printed where three were expected gives "ends
// after 2 of 3 lines"; five where two were expected gives "printed 5 lines, 2 were expected". With
// a single expected line the verb becomes "was".
TEST_P(LineCount, IsSaidWhenItDiffers)
{
    const LineCountCase& row = GetParam();
    Case c{"c", "", "", row.expected, 0};
    Verdict v = judge(c, exited(row.actual, 0));
    if (row.said.empty())
        EXPECT_EQ(v.details.find(" lines"), std::string::npos) << v.details;
    else
        EXPECT_NE(v.details.find(row.said), std::string::npos) << v.details;
}

INSTANTIATE_TEST_SUITE_P(Verdict, LineCount, testing::ValuesIn(line_count_cases),
                         rows::name_of<LineCountCase>);

// No byte a program writes reaches a terminal raw through a report:
// escape codes that clear the screen, set the title or make a link are
// shown, in the summary too (a sanitizer's line is taken from standard
// error), and in results.json's message.
TEST(Verdict, ControlBytesOfStandardErrorAreShown)
{
    // Clears the screen, sets a title ended by a bell byte, opens a link and ends with a carriage
    // return. A hexadecimal escape in a literal takes in all the hex digits that follow, so the
    // character after each one here is deliberately not such a digit.
    const std::string escapes = "\x1b[2J\x1b]0;title\x07\x1b]8;;http://x\x1b\\link\r";
    Case c{"c", "", "", "ok\n", 0};
    // The two runs bring the bytes in by different ways. The first fails on its text, so they
    // arrive only as quoted standard error in the details. The second prints the right text and
    // fails on a sanitizer line, which carries them into the summary.
    for (const RunResult& run : {exited("no\n", 0, escapes + "\n"),
                                 exited("ok\n", 1, "p.c:3:5: runtime error: " + escapes + "\n")}) {
        Verdict v = judge(c, run);
        Outcome o{&c, run, v};
        // The message is taken as a string value, not as serialised JSON, whose own escaping of
        // control characters would hide a raw byte from the check below. Joining both texts lets
        // one search cover them.
        std::string shown = outcomes_report({o}, false) +
                            results_json({o})["tests"][0]["message"].get<std::string>();
        // The line feed is left out of the set because a report has line breaks of its own.
        EXPECT_EQ(shown.find_first_of("\x1b\x07\r"), std::string::npos) << shown;
        // Guards against passing by omission: a report that simply dropped the bytes would satisfy
        // the check above.
        EXPECT_NE(shown.find("\\x1B[2J"), std::string::npos) << shown;
    }
}

struct DifferenceCase : rows::Named {
    // Where a control byte is followed by b or c, the row splits the literal in two, because
    // "\x01b" would be read as one longer escape.
    std::string expected;
    std::string actual;
    std::string shown;  // describe_difference, whole
};

// Part of the first line of each description except that of equal texts, which is empty.
const std::string legend = " (a blank is \u00b7, a tab \u2192, a line end \u21b5)\n";

// clang-format off
const DifferenceCase difference_cases[] = {
    {{"equal"}, "abc\n", "abc\n", ""},
    {{"first_column"}, "abc\n", "xbc\n",
     "first difference: output line 1, column 1" + legend +
     "  expected line | abc\u21b5\n  actual line   | xbc\u21b5\n                  ^\n"},
    {{"last_column"}, "abc\n", "abx\n",
     "first difference: output line 1, column 3" + legend +
     "  expected line | abc\u21b5\n  actual line   | abx\u21b5\n                    ^\n"},
    {{"after_a_tab"}, "a\tb\n", "a\tc\n",
     "first difference: output line 1, column 3" + legend +
     "  expected line | a\u2192b\u21b5\n  actual line   | a\u2192c\u21b5\n                    ^\n"},
    {{"after_a_control_byte"}, "a\x01" "b\n", "a\x01" "c\n",
     "first difference: output line 1, column 3" + legend +
     "  expected line | a\\x01b\u21b5\n  actual line   | a\\x01c\u21b5\n                       ^\n"},
    {{"two_lines_before"}, "a\nb\nc\nd\n", "a\nb\nc\nx\n",
     "first difference: output line 4, column 1" + legend +
     "               2| b\u21b5\n               3| c\u21b5\n"
     "  expected line | d\u21b5\n  actual line   | x\u21b5\n                  ^\n"},
    {{"missing_line_end"}, "ab\n", "ab",
     "first difference: output line 1, column 3" + legend + "  expected line | ab\u21b5\n"
     "  actual line   | ab   (no line end: the text ends here)\n                    ^\n"},
    {{"extra_line_end"}, "ab", "ab\n",
     "first difference: output line 1, column 3" + legend +
     "  expected line | ab   (no line end: the text ends here)\n"
     "  actual line   | ab\u21b5\n                    ^\n"},
    {{"carriage_return"}, "ab\n", "ab\r\n",
     "first difference: output line 1, column 3" + legend +
     "  expected line | ab\u21b5\n  actual line   | ab\\x0D\u21b5\n                    ^\n"},
    {{"text_ends_early"}, "ab\ncd\n", "ab\n",
     "first difference: output line 2, column 1" + legend + "               1| ab\u21b5\n"
     "  expected line | cd\u21b5\n  actual line   | (the text ends before this line)\n"
     "                  ^\n"},
    // 60 bytes either side of the difference, and "..." for the rest.
    {{"long_line_cut_at_both_ends"}, std::string(200, 'a') + "\n",
     std::string(100, 'a') + "X" + std::string(99, 'a') + "\n",
     "first difference: output line 1, column 101" + legend +
     "  expected line | ..." + std::string(120, 'a') + "...\n"
     "  actual line   | ..." + std::string(60, 'a') + "X" + std::string(59, 'a') + "...\n" +
     std::string(2 + 16 + 3 + 60, ' ') + "^\n"},
    {{"blank_against_nothing"}, " Broj\n", "Broj\n",
     "first difference: output line 1, column 1" + legend +
     "  expected line | \u00b7Broj\u21b5\n  actual line   | Broj\u21b5\n                  ^\n"},
};
// clang-format on

class Difference : public testing::TestWithParam<DifferenceCase> {};

// The column counts bytes of the text, the caret counts characters as shown. After a tab, shown as
// one arrow, the caret follows 18 + 2 = 20 blanks. After the byte 1, shown as the four characters
// \x01, the column is still 3 but the caret follows 18 + 1 + 4 = 23. In the long line the column
// is 101, yet the caret follows the label, the three dots and 60 bytes, 81 in all.
TEST_P(Difference, ShowsTheLinesAndTheCaret)
{
    const DifferenceCase& d = GetParam();
    EXPECT_EQ(describe_difference(d.expected, d.actual), d.shown);
}

INSTANTIATE_TEST_SUITE_P(VisibleText, Difference, testing::ValuesIn(difference_cases),
                         rows::name_of<DifferenceCase>);

TEST(VisibleText, EveryBlankTabLineEndAndByte)
{
    // A line end yields its mark and also a real line break, so the text keeps its lines. The last
    // byte would begin a two-byte UTF-8 character but stands alone; it is shown in hexadecimal,
    // with capital digits, like the control bytes.
    EXPECT_EQ(visible("a b\tc\n\r\x7f\xc3"), "a\u00b7b\u2192c\u21b5\n\\x0D\\x7F\\xC3");
    EXPECT_EQ(visible(""), "");
}

// In each row the expected parts before and after the input, put together, give the output again:
// the transcript only decides where to cut it.
struct TranscriptCase : rows::Named {
    std::string prompt;
    std::string input;
    std::string output;
    // Separates two runs with no input. A reader gets the mark "[end of input at once]" after its
    // prompt; a program that reads nothing gets no mark, and its whole output goes before the
    // input.
    bool reads;
    Transcript shown;
};

// clang-format off
const TranscriptCase transcript_cases[] = {
    {{"prompt_then_input_then_rest"}, " n: ", "97\n", " n:  Broj 97\n", true,
     {" n: ", "97\n", "", " Broj 97\n"}},
    {{"input_without_line_end"}, " n: ", "97", " n:  Broj 97\n", true,
     {" n: ", "97", "[end of input]", " Broj 97\n"}},
    {{"no_prompt"}, "", "NATOUSA\n", " kratica = NATO\n", true,
     {"", "NATOUSA\n", "", " kratica = NATO\n"}},
    {{"no_input_for_a_reader"}, " n: ", "", " n: ", true,
     {" n: ", "", "[end of input at once]", ""}},
    {{"no_input_for_a_program_that_reads_nothing"}, "", "", "Dobar dan.\n", false,
     {"Dobar dan.\n", "", "", ""}},
    {{"output_without_its_prompt"}, " n: ", "5\n", "Broj 5\n", true,
     {"", "5\n", "", "Broj 5\n"}},
};
// clang-format on

class TranscriptOfARun : public testing::TestWithParam<TranscriptCase> {};

// With the prompt " n: " the output " n:  Broj 97" is cut after four bytes, leaving " Broj 97" to
// follow the typed line. If the output does not begin with the prompt, nothing is placed before
// the input and all of the output comes after it. Input whose last line has no line end gets a
// mark, since no Enter was typed there.
TEST_P(TranscriptOfARun, PutsTheInputAfterThePrompt)
{
    const TranscriptCase& t = GetParam();
    Transcript shown = transcript(t.prompt, t.input, t.output, t.reads);
    // Comparing member by member lets a failure name the part that is wrong.
    EXPECT_EQ(shown.before, t.shown.before);
    EXPECT_EQ(shown.typed, t.shown.typed);
    EXPECT_EQ(shown.end_of_input, t.shown.end_of_input);
    EXPECT_EQ(shown.after, t.shown.after);
}

INSTANTIATE_TEST_SUITE_P(Transcript, TranscriptOfARun, testing::ValuesIn(transcript_cases),
                         rows::name_of<TranscriptCase>);

// A run as a page shows it, whole: the gallery's static runs are this
// markup, which the browser's tests see only as Chromium draws it.
struct HtmlCase : rows::Named {
    std::string program;
    // Written out in the row instead of being made by transcript, so a fault in the cutting cannot
    // show up here as a fault in the markup.
    Transcript shown;
    int status;
    std::string err;
    std::string html;
};

// A real blank stays inside the element, so the text of the page still holds it. Being plain
// pointers, these two constants cannot be added to a literal; a row that uses them has to start
// its sum with a std::string.
const char* const blank = "<span class=\"vb\"> </span>";
// The element is empty and the line break follows it, outside.
const char* const line_end = "<span class=\"vn\"></span>\n";

// clang-format off
const HtmlCase html_cases[] = {
    {{"typed_input_bold_after_the_prompt"}, "prime_by_trial", {" n: ", "97\n", "", "Broj 97\n"}, 0, "",
     std::string("<pre class=\"terminal\" lang=\"hr\" tabindex=\"0\"><span class=\"cmd\">$ prime_by_trial</span>\n"
                 "<span class=\"out\">") + blank + "n:" + blank + "</span><kbd>97" + line_end +
     "</kbd><span class=\"out\">Broj" + blank + "97" + line_end + "</span></pre>\n"
     "<p class=\"end\">exit status 0</p>\n"},
    {{"end_of_input_marked_then_a_line_of_its_own"}, "p", {"", "97", "[end of input]", "x"}, 1, "",
     "<pre class=\"terminal\" lang=\"hr\" tabindex=\"0\"><span class=\"cmd\">$ p</span>\n<kbd>97</kbd>"
     "<span class=\"eof\">[end of input]</span>\n<span class=\"out\">x</span></pre>\n"
     "<p class=\"end\">exit status 1</p>\n"},
    {{"escaped_tab_cr_control_and_standard_error"}, "a&b", {"<\t\r\x01&\"", "", "", ""}, 2, "<e>&",
     "<pre class=\"terminal\" lang=\"hr\" tabindex=\"0\"><span class=\"cmd\">$ a&amp;b</span>\n"
     "<span class=\"out\">&lt;<span class=\"vt\">\t</span><span class=\"vr\">&#13;</span>\\x01&amp;&quot;"
     "</span></pre>\n<p class=\"end\">exit status 2</p>\n"
     "<p class=\"end\">standard error:</p>\n<pre class=\"stderr\" lang=\"hr\">&lt;e&gt;&amp;</pre>\n"},
};
// clang-format on

class TranscriptHtml : public testing::TestWithParam<HtmlCase> {};

// The last row covers the escaping: a carriage return becomes a character reference, because an
// HTML parser turns a raw one into a line feed, and the byte 1 becomes the visible text \x01. The
// block for standard error appears only when there is some, as the first two rows show by having
// none.
TEST_P(TranscriptHtml, ShowsTheRunAsAPage)
{
    const HtmlCase& h = GetParam();
    EXPECT_EQ(transcript_html(h.program, h.shown, h.status, h.err), h.html);
}

INSTANTIATE_TEST_SUITE_P(Transcript, TranscriptHtml, testing::ValuesIn(html_cases),
                         rows::name_of<HtmlCase>);

// The contract of a reading program on any input, as the robustness
// tests and the fuzz replay hold every run to it.
struct ContractCase : rows::Named {
    // No expected output goes with the run: the contract looks at its form, not at whether the
    // answer is right.
    RunResult run;
    std::string broken;  // empty: the contract is kept
};

// Used both to build the runs and as the argument of contract_broken, so the two always agree. It
// must stay above the table, which copies it while being built.
const std::string prompt = " Upisi broj n: ";

// clang-format off
const ContractCase contract_cases[] = {
    {{"answer"}, exited(prompt + " Broj 5 je prost\n", 0), ""},
    {{"failed_read"}, exited(prompt, 1, "Greska: nije upisan cijeli broj.\n"), ""},
    {{"error_after_an_answer"}, exited(prompt + " Broj 5\n", 0, "debug\n"),
     "status 0, but something went to standard error"},
    {{"more_than_the_prompt"}, exited(prompt + " Broj\n", 1, "Greska.\n"),
     "status 1, but standard output holds something other than the prompt"},
    {{"less_than_the_prompt"}, exited("", 1, "Greska.\n"),
     "status 1, but standard output holds something other than the prompt"},
    {{"two_lines_of_error"}, exited(prompt, 1, "Greska.\nPokusaj ponovo.\n"),
     "status 1, but standard error does not hold one plain line"},
    {{"error_without_line_end"}, exited(prompt, 1, "Greska."),
     "status 1, but standard error does not hold one plain line"},
    {{"error_with_a_letter_beyond_ascii"}, exited(prompt, 1, "Gre\xc5\xa1ka.\n"),
     "status 1, but standard error does not hold one plain line"},
    {{"another_status"}, exited(prompt, 2, "Greska.\n"), "exit status 2"},
    {{"crash"}, killed_by(SIGSEGV, prompt),
     "killed by signal 11 (segmentation fault: memory that is not the program's was used)"},
};
// clang-format on

class Contract : public testing::TestWithParam<ContractCase> {};

// Status 0 asks for an empty standard error. Status 1 asks for standard output equal to the
// prompt, neither more nor less, and for one line of ASCII with its line end on standard error.
// Any other status breaks the contract by itself, even when both texts would fit status 1. A
// signal is named by its number, which is 11 for SIGSEGV on Linux.
TEST_P(Contract, IsKeptOrBroken)
{
    EXPECT_EQ(contract_broken(GetParam().run, prompt), GetParam().broken);
}

INSTANTIATE_TEST_SUITE_P(Reader, Contract, testing::ValuesIn(contract_cases),
                         rows::name_of<ContractCase>);

}  // namespace
