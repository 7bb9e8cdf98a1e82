// The hints of check's report: versions with one beginner's mistake each
// and the hint each must get, at its line, once, at the top of the report;
// correct versions in other styles that must get none; and the words of
// the other compiler (Clang's, as the page's compiler prints them) read as
// GCC's are.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "hints.hpp"
#include "named_rows.hpp"
#include "run_check.hpp"

namespace {

std::string fixture(const std::string& file)
{
    return std::string(FIXTURES_DIR) + "/" + file;
}

struct Mistaken : rows::Named {
    std::string program;
    std::string file;
    std::string hint;  // the beginning of its line: "hint: line 11: likely ..."
    // Where check compiles with Clang and the hint differs: Clang names a
    // misleading indentation at the statement that always runs, GCC at the if.
    std::string clangs = {};
};

// clang-format off
const Mistaken mistaken[] = {
    {{"integer_division"}, "function_argument", "integer_division_function_argument.cpp",
     "hint: line 8: likely integer division: `1 / 2` divides whole numbers"},
    {{"assignment_as_condition"}, "digit_product", "assigns_in_condition_digit_product.cpp",
     "hint: line 11: likely `=` where `==` was meant: `=` assigns; `==` compares (case n_0 fails "
     "there)"},
    {{"blank_before_char"}, "mixed_input", "blank_before_char_mixed_input.cpp",
     "hint: line 10: likely the blank before %c: "},
    {{"short_printed_without_h"}, "integer_bases", "short_without_h_integer_bases.cpp",
     "hint: line 11: likely %o of a short without h: "},
    {{"print_inside_the_loop"}, "array_minimum", "print_inside_loop_array_minimum.cpp",
     "hint: line 13: likely this print is inside the loop and belongs after it"},
    {{"loop_one_step_short"}, "array_sort", "loop_one_short_array_sort.cpp",
     "hint: line 10: likely this loop stops one step short"},
    {{"if_without_braces"}, "all_fives", "unbraced_if_all_fives.cpp",
     "hint: line 14: likely braces missing: ", "hint: line 16: likely braces missing: "},
    {{"scanf_missing_address"}, "polynomial_value", "missing_address_polynomial_value.cpp",
     "hint: line 8: likely `&` missing in scanf"},
    {{"missing_final_line_end"}, "greeting", "missing_newline_greeting.cpp",
     "hint: line 6: likely `\\n` missing at the end of this format"},
    {{"extra_final_line_end"}, "greeting", "extra_newline_greeting.cpp",
     "hint: line 6: likely a `\\n` too many in this format"},
    {{"blank_missing_in_a_prompt"}, "prime_by_trial", "late_prompt_prime_by_trial.cpp",
     "hint: line 12: likely a blank missing in this format"},
};
// clang-format on

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

class Hinted : public testing::TestWithParam<Mistaken> {};

TEST_P(Hinted, NamesTheMistakeAtItsLine)
{
    Mistaken m = GetParam();
    if (CHECK_COMPILES_WITH_CLANG && !m.clangs.empty())
        m.hint = m.clangs;
    RunResult run = run_check({"--no-sanitize", "--timeout", "2", m.program, fixture(m.file)});
    std::string all = "\n" + run.out;
    EXPECT_TRUE(run.exited() && run.status == 1) << describe_end(run) << all << run.err;
    std::size_t hint = all.find("\n" + m.hint);
    ASSERT_NE(hint, std::string::npos) << "expected the hint\n" << m.hint << "\nin:\n" << all;
    EXPECT_EQ(count_of(all, "\n" + m.hint), 1U) << all;
    // At the top of the report: before every case.
    EXPECT_LT(hint, all.find("\nFAIL ")) << all;
    EXPECT_LT(hint, all.find("\nPASS ")) << all;
    EXPECT_LE(count_of(all, "\nhint: "), hints_most) << all;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, Hinted, testing::ValuesIn(mistaken), rows::name_of<Mistaken>);

// The hints in the course's language, the words around them too: the
// compiler's warning (integer division) and the source's own (an
// assignment as a condition, with the case that fails there).
TEST(Hints, InCroatian)
{
    for (const auto& [program, file, hint] : {
             std::tuple{"function_argument", "integer_division_function_argument.cpp",
                        "savjet: redak 8: vjerojatno cjelobrojno dijeljenje: `1 / 2` dijeli cijele "
                        "brojeve i odbacuje razlomljeni dio"},
             std::tuple{"digit_product", "assigns_in_condition_digit_product.cpp",
                        "savjet: redak 11: vjerojatno `=` umjesto `==`: `=` pridružuje; `==` "
                        "uspoređuje (slučaj n_0 tu pada)\n"},
         }) {
        RunResult run =
            run_check({"--lang", "hr", "--no-sanitize", "--timeout", "2", program, fixture(file)});
        EXPECT_NE(run.out.find(std::string("\n") + hint), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("\nhint: "), std::string::npos) << run.out;
    }
}

// clang-tidy's hint, where check was built with it: whole-number
// variables divided where a real quotient was meant, which the compiler
// does not warn of.
TEST(Hints, FromClangTidy)
{
    if (std::string(CLANG_TIDY).empty())
        GTEST_SKIP() << "check was built without clang-tidy";
    RunResult run = run_check(
        {"--no-sanitize", "function_argument", fixture("variables_divided_function_argument.cpp")});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("\nhint: line 10: likely integer division: "), std::string::npos)
        << run.out;
}

struct Correct : rows::Named {
    std::string program;
    std::string file;
};

// clang-format off
const Correct correct[] = {
    {{"prime_by_trial"}, "prime_by_trial", "correct_prime_by_trial.cpp"},
    {{"c_style_with_an_empty_loop"}, "all_fives", "correct_c_style_all_fives.c"},
    {{"streams"}, "polynomial_value", "correct_streams_polynomial_value.cpp"},
    {{"short_index_printed_with_h"}, "array_sort", "correct_short_array_sort.cpp"},
    {{"only_c"}, "greeting", "only_c_greeting.c"},
};
// clang-format on

class Unhinted : public testing::TestWithParam<Correct> {};

TEST_P(Unhinted, GetsNoHint)
{
    const Correct& c = GetParam();
    RunResult run = run_check({"--no-sanitize", c.program, fixture(c.file)});
    EXPECT_TRUE(run.exited() && run.status == 0) << describe_end(run) << run.out << run.err;
    EXPECT_EQ(run.out.find("hint:"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(CorrectVersions, Unhinted, testing::ValuesIn(correct),
                         rows::name_of<Correct>);

// results.json: the hints beside the tests, the top-level message the first.
TEST(Hints, InJsonResults)
{
    std::string path = testing::TempDir() + "hints_results.json";
    RunResult run = run_check({"--no-sanitize", "--json", path, "digit_product",
                               fixture("assigns_in_condition_digit_product.cpp")});
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    nlohmann::json results;
    {
        std::ifstream file(path);
        results = nlohmann::json::parse(file);
    }
    std::remove(path.c_str());
    ASSERT_TRUE(results["hints"].is_array()) << results.dump(2);
    ASSERT_EQ(results["hints"].size(), 1U) << results["hints"].dump(2);
    EXPECT_EQ(results["hints"][0]["line"], 11);
    const std::string text = results["hints"][0]["text"];
    EXPECT_EQ(text.rfind("likely `=` where `==` was meant", 0), 0U) << text;
    EXPECT_EQ(results["message"], "line 11: " + text);

    run = run_check(
        {"--no-sanitize", "--json", path, "prime_by_trial", fixture("correct_prime_by_trial.cpp")});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    {
        std::ifstream file(path);
        results = nlohmann::json::parse(file);
    }
    std::remove(path.c_str());
    EXPECT_EQ(results["hints"], nlohmann::json::array());
    EXPECT_TRUE(results["message"].is_null());

    // A version that does not compile: no hint, the message the compiler's.
    run = run_check({"--json", path, "greeting", fixture("compile_error_greeting.cpp")});
    ASSERT_EQ(run.status, 2) << run.out << run.err;
    {
        std::ifstream file(path);
        results = nlohmann::json::parse(file);
    }
    std::remove(path.c_str());
    EXPECT_EQ(results["hints"], nlohmann::json::array());
    EXPECT_NE(results["message"].get<std::string>().find("error: "), std::string::npos);
}

// The source's own hints, on pieces of a program: each mistake at its
// line, and the same construct written correctly with none.
struct Piece : rows::Named {
    std::string source;
    std::vector<std::size_t> lines;  // of the hints, in order; none for a correct piece
    Mistake mistake = Mistake::format_type;
};

// clang-format off
const Piece pieces[] = {
    {{"semicolon_after_for"}, "int s = 0;\nfor (int i = 0; i < 5; i++);\n    s += i;\n", {2},
     Mistake::empty_loop_body},
    {{"semicolon_after_if"}, "if (n < 0);\n    n = -n;\n", {1}, Mistake::empty_body},
    {{"empty_loop_on_purpose"}, "while (getchar() != '\\n');\nint n = 0;\n", {}},
    {{"empty_loop_body_on_its_own_line"}, "while (f() != 0)\n    ;\n", {}},
    {{"do_while"}, "do {\n    n /= 10;\n} while (n != 0);\n    k++;\n", {}},
    {{"whole_numbers_divided"}, "double h = 1 / 2 * prec;\n", {1}, Mistake::integer_division},
    {{"exact_division"}, "int h = 8 / 2 * k;\n", {}},
    {{"real_division"}, "double h = 1.0 / 2 * prec;\n", {}},
    {{"division_of_a_product"}, "int h = x * 7 / 2;\n", {}},
    {{"division_in_a_comment"}, "// 1 / 2 is 0\nint h = 0; /* 7 / 2 */\n", {}},
    {{"short_read_without_h"}, "short s;\nscanf(\"%d\", &s);\n", {2},
     Mistake::short_read_without_h},
    {{"short_read_with_h"}, "short s;\nscanf(\"%hd\", &s);\n", {}},
    {{"short_printed_in_hex"}, "short s = -3;\nprintf(\"%d %x\\n\", s,\n       s);\n", {2},
     Mistake::short_printed_without_h},
    {{"short_printed_with_h"}, "short s = -3;\nprintf(\"%hx %d\\n\", s, s);\n", {}},
    {{"int_printed_in_hex"}, "int s = -3;\nprintf(\"%x\\n\", s);\n", {}},
    {{"blank_before_c"}, "char c;\nint i;\nscanf(\"%d %c\", &i, &c);\n", {3},
     Mistake::blank_before_char},
    {{"no_blank_before_c"}, "char c;\nscanf(\"%c\", &c);\n", {}},
    {{"address_missing"}, "int n;\nstd::scanf(\"%d\", n);\n", {2}, Mistake::missing_address},
    {{"array_read_as_a_string"}, "char s[10];\nscanf(\"%9s\", s);\n", {}},
    {{"pointer_read"}, "int n;\nint *p = &n;\nscanf(\"%d\", p);\n", {}},
    {{"fprintf_to_a_stream"}, "short s = 1;\nfprintf(stderr, \"%hx\", s);\n", {}},
};
// clang-format on

class SourceHints : public testing::TestWithParam<Piece> {};

TEST_P(SourceHints, PointAtTheMistake)
{
    const Piece& p = GetParam();
    std::vector<Hint> hints = source_hints(p.source);
    ASSERT_EQ(hints.size(), p.lines.size()) << p.source;
    for (std::size_t i = 0; i < hints.size(); i++) {
        EXPECT_EQ(hints[i].line, p.lines[i]) << p.source;
        EXPECT_EQ(hints[i].mistake, p.mistake) << p.source;
        EXPECT_EQ(hints[i].text.rfind("likely ", 0), 0U) << hints[i].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, SourceHints, testing::ValuesIn(pieces), rows::name_of<Piece>);

// The output's hints, on a failing case's output against the expected one
// and the source that printed it: each at the print or the loop it names;
// a difference of another kind (a wrong number) has none.
struct Shape : rows::Named {
    std::string source;
    std::string expected;
    std::string actual;
    Kind kind;
    std::size_t line;  // of the hint, 0: none
    Mistake mistake = Mistake::format_type;
};

const char* const streamed_loop = "int i = 0;\n"
                                  "while (i < n - 1) {\n"
                                  "    std::cout << \" x[\" << i << \"] = \" << x[i] << \"\\n\";\n"
                                  "    i++;\n"
                                  "}\n";
const char* const sum_in_loop = "for (int i = 1; i <= n; i++) {\n"
                                "    s += i;\n"
                                "    printf(\"Zbroj je %d\\n\", s);\n"
                                "}\n";
const char* const items_in_loop = "for (int i = 1; i < n; i++)\n"
                                  "    printf(\"%d \", i);\n"
                                  "printf(\"\\n\");\n";

// clang-format off
const Shape shapes[] = {
    {{"streamed_loop_one_short"}, streamed_loop, " x[0] = 1\n x[1] = 2\n x[2] = 3\n",
     " x[0] = 1\n x[1] = 2\n", Kind::different_text, 2, Mistake::loop_short},
    {{"streamed_loop_one_long"}, streamed_loop, " x[0] = 1\n x[1] = 2\n",
     " x[0] = 1\n x[1] = 2\n x[2] = 3\n", Kind::different_text, 2, Mistake::loop_long},
    {{"a_wrong_number_is_no_shape"}, streamed_loop, " x[0] = 1\n x[1] = 2\n",
     " x[0] = 1\n x[1] = 5\n", Kind::different_text, 0},
    {{"print_inside_the_loop"}, sum_in_loop, "Zbroj je 6\n",
     "Zbroj je 1\nZbroj je 3\nZbroj je 6\n", Kind::different_text, 3, Mistake::print_inside_loop},
    {{"a_line_one_item_short"}, items_in_loop, "1 2 3 4 5 \n", "1 2 3 4 \n",
     Kind::different_text, 1, Mistake::loop_short},
    {{"missing_final_line_end"}, "printf(\"Dobar dan.\");\n", "Dobar dan.\n", "Dobar dan.",
     Kind::missing_newline, 1, Mistake::missing_final_line_end},
    {{"blank_too_many"}, "printf(\"zbroj = %d\\n\", x);\nprintf(\"razlika =  %d\\n\", y);\n",
     "zbroj = 1\nrazlika = 2\n", "zbroj = 1\nrazlika =  2\n", Kind::different_spacing, 2,
     Mistake::extra_blank},
    {{"blank_missing"}, "printf(\"zbroj = %d\\n\", x);\nprintf(\"razlika =%d\\n\", y);\n",
     "zbroj = 1\nrazlika = 2\n", "zbroj = 1\nrazlika =2\n", Kind::different_spacing, 2,
     Mistake::missing_blank},
    // A field width, not a blank of the format, makes the blanks here.
    {{"blank_of_a_width_is_no_hint"}, "printf(\"razlika =%3d\\n\", y);\n", "razlika = 2\n",
     "razlika =  2\n", Kind::different_spacing, 0},
};
// clang-format on

class OutputHints : public testing::TestWithParam<Shape> {};

TEST_P(OutputHints, PointAtThePrintOrItsLoop)
{
    const Shape& shape = GetParam();
    Case c;
    c.name = "case";
    c.output = shape.expected;
    Outcome o;
    o.c = &c;
    o.run.out = shape.actual;
    o.run.status = 0;
    o.verdict.kind = shape.kind;
    std::vector<Hint> hints = output_hints({o}, shape.source);
    if (shape.line == 0) {
        EXPECT_TRUE(hints.empty()) << hints_report(hints);
        return;
    }
    ASSERT_EQ(hints.size(), 1U) << hints_report(hints);
    EXPECT_EQ(hints[0].line, shape.line) << hints_report(hints);
    EXPECT_EQ(hints[0].mistake, shape.mistake) << hints_report(hints);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputHints, testing::ValuesIn(shapes), rows::name_of<Shape>);

// Clang's words for the same mistakes, as the page's compiler and the
// clang preset print them, and clang-tidy's: each read as the mistake.
struct Worded : rows::Named {
    std::string message;
    std::size_t line;
    Mistake mistake;
};

// clang-format off
const Worded worded[] = {
    {{"clang_assignment"}, "moj.cpp:11:11: warning: using the result of an assignment as a "
     "condition without parentheses [-Wparentheses]", 11, Mistake::assignment_in_condition},
    {{"clang_indentation"}, "moj.cpp:16:13: warning: misleading indentation; statement is not "
     "part of the previous 'if' [-Wmisleading-indentation]", 16, Mistake::missing_braces},
    {{"clang_address"}, "moj.cpp:8:32: warning: format specifies type 'int *' but the argument "
     "has type 'int' [-Wformat]", 8, Mistake::missing_address},
    {{"clang_short"}, "moj.cpp:2:42: warning: format specifies type 'int *' but the argument has "
     "type 'short *' [-Wformat]", 2, Mistake::short_read_without_h},
    {{"gcc_short_in_curly_quotes"}, "moj.cpp:2:38: warning: format \u2018%d\u2019 expects "
     "argument of type \u2018int*\u2019, but argument 2 has type \u2018short int*\u2019 "
     "[-Wformat=]", 2, Mistake::short_read_without_h},
    {{"clang_empty_if"}, "/tmp/x/moj.cpp:5:9: warning: if statement has empty body "
     "[-Wempty-body]", 5, Mistake::empty_body},
    {{"tidy_integer_division"}, "/w/moj.cpp:7:20: warning: result of integer division used in a "
     "floating point context; possible loss of precision [bugprone-integer-division]", 7,
     Mistake::integer_division},
    {{"gcc_argument_missing"}, "moj.cpp:6:19: warning: format '%d' expects a matching 'int' "
     "argument [-Wformat=]", 6, Mistake::format_type},
    {{"tidy_endless_loop"}, "moj.cpp:7:5: warning: this loop is infinite; none of its condition "
     "variables (n) are updated in the loop body [bugprone-infinite-loop]", 7,
     Mistake::endless_loop},
    {{"tidy_semicolon"}, "moj.cpp:9:31: warning: potentially unintended semicolon "
     "[bugprone-suspicious-semicolon]", 9, Mistake::empty_body},
};
// clang-format on

class Words : public testing::TestWithParam<Worded> {};

TEST_P(Words, ReadAsTheMistake)
{
    const Worded& w = GetParam();
    std::vector<Hint> hints = diagnostic_hints(w.message + "\n", "moj.cpp");
    ASSERT_EQ(hints.size(), 1U) << w.message;
    EXPECT_EQ(hints[0].line, w.line);
    EXPECT_EQ(hints[0].mistake, w.mistake);
    // Of another file, the same words are no hint.
    EXPECT_TRUE(diagnostic_hints(w.message + "\n", "tvoj.cpp").empty());
    EXPECT_TRUE(diagnostic_hints(w.message + "\n", "oj.cpp").empty());
}

INSTANTIATE_TEST_SUITE_P(Compilers, Words, testing::ValuesIn(worded), rows::name_of<Worded>);

}  // namespace
