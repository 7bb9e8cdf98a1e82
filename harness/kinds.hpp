// The words of a verdict, stated once: how a run of a case came out, as a
// named value, with its name in results.json (which tools read, so it
// never changes), the status exercism's results.json gives it, and its
// words for a person. check's report, grade's pages and columns, the
// page's Check panel and results.json all take them from here.
#pragma once

#include <span>
#include <string_view>

enum class Kind {
    passed,
    does_not_compile,
    limit,  // a limit of the sandbox: memory, processes, a file's size, the network
    time_limit,
    too_much_output,
    undefined_behaviour,
    crashed,
    no_output,
    windows_line_ends,
    missing_newline,
    extra_newline,
    trailing_blanks,
    different_spacing,
    different_letter_case,
    different_text,
    different_exit_status,
};

struct KindWords {
    Kind kind;
    std::string_view name;    // in results.json and grade's CSV: "different_text"
    std::string_view status;  // exercism's: "pass", "fail" or "error"
    std::string_view words;   // for a person, e.g. "different text": in English, tr() translates
    std::string_view word;    // the same in a word, for a cell of grade's table: "text"
};

// Every kind, in the order of the enumeration.
std::span<const KindWords> kinds();

const KindWords& words_of(Kind kind);

// The kind of a name of results.json; Kind::different_text for a name
// that is none (a results file of another version of check).
Kind kind_named(std::string_view name);
