// The likely mistake behind a version's warnings or wrong output, in a
// beginner's words: a hint names the mistake, says "likely", and points at
// the line of the student's source where it is. Its triggers: the
// compiler's warnings (and clang-tidy's, where check finds it), the formats
// of scanf and printf against the variables' types and the numbers of the
// source, and the shape of a failing case's output against the expected
// one. check shows the hints at the top of its report, before the cases,
// and results.json holds them; the page's judge gives those that need only
// the compiler's messages, the source and the output. Nothing here runs a
// program.
//
// Every hint's words stand once, in the table of hints.cpp, so that they
// can be translated as one list.
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outcomes.hpp"

enum class Mistake {
    assignment_in_condition,  // if (n = 0)
    missing_braces,           // an if or a loop of two statements without { }
    empty_body,               // if (x);
    empty_loop_body,          // for (...); or while (...);
    missing_address,          // scanf("%d", n)
    short_read_without_h,     // scanf("%d", &a_short)
    format_type,              // another conversion that does not fit its argument
    short_printed_without_h,  // printf("%x", a_short)
    blank_before_char,        // scanf("%d %c", ...) where %c must take a blank
    integer_division,         // 1 / 2 * x
    sign_compare,             // a signed and an unsigned number compared
    fallthrough,              // a case without its break
    uninitialised,            // a variable used before it has a value
    real_into_integer,        // a double stored in an int
    same_branches,            // an if's branches alike: one copied without its change
    endless_loop,             // nothing in the loop changes its condition
    print_inside_loop,        // the line that belongs after the loop printed on each step
    loop_short,               // the output ends a line or a loop one step early
    loop_long,                // one step too many
    missing_final_line_end,   // the last line without its \n
    extra_final_line_end,     // an empty line at the end
    extra_blank,              // a blank in the format where the output has none
    missing_blank,            // no blank where the output has one
};

// A mistake that correct programs also make on purpose (a blank before
// %c, 7 / 2, a busy while loop) is likely only when the version fails.
enum class When { always, on_failure };

struct HintWords {
    Mistake mistake;
    When when;
    // For the student, beginning "likely"; "{}" stands for what the place
    // adds (the conversion, the division).
    std::string_view words;
};

// Every mistake's words, in the order of the enumeration.
std::span<const HintWords> hint_table();

const HintWords& hint_words(Mistake mistake);

struct Hint {
    std::size_t line = 0;  // of the student's source, from 1
    Mistake mistake = Mistake::format_type;
    std::string text;  // the words of the table, with what the place adds
};

// Whether a mistake is seen in a case's output (a hint of it needs no
// case named beside it).
bool seen_in_output(Mistake mistake);

// The hint of a mistake at a line of the source, its words filled in.
Hint hint_at(std::size_t line, Mistake mistake, std::string_view detail = {});

// From the warnings that a compiler or clang-tidy printed ("FILE:LINE:COL:
// warning: WORDS [-Wflag]" or "[check-name]"), those at a place of the
// student's file (its name, file_name).
std::vector<Hint> diagnostic_hints(std::string_view messages, std::string_view file_name);

// From the source itself: the conversions of scanf's and printf's formats
// against the types their variables were declared with, a division of two
// whole numbers, an empty body after a loop's or an if's condition.
std::vector<Hint> source_hints(std::string_view source);

// From the output of the failing cases against what was expected: extra
// lines of one line's form, a loop or a line one step short or long, the
// final line end, a blank too many or missing; each at the line of the
// source that prints it (found by the format's text) or of its loop.
std::vector<Hint> output_hints(const std::vector<Outcome>& outcomes, std::string_view source);

// The hints to show, of all found (in the order found: the compiler's,
// the source's, clang-tidy's, the output's): one a line of the source and
// one a construct (the compiler and clang-tidy may name the same mistake
// at lines close by), those of a mistake that is likely only in a failing
// version left out when every case passed, three at most.
// A hint whose line prints the line where a failing case first differs, or
// governs that print (an if's or a loop's condition), names the case.
std::vector<Hint> chosen_hints(const std::vector<Hint>& found, const std::vector<Outcome>& outcomes,
                               std::string_view source);

inline constexpr std::size_t hints_most = 3;

// The lines of check's report: "hint: line 7: likely `=` where ...".
std::string hints_report(const std::vector<Hint>& hints);

// results.json's "hints" ([{line, text}]), and its top-level message the
// first hint's line.
void add_hints(nlohmann::json& results, const std::vector<Hint>& hints);
