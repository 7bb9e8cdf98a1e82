// The verdicts on the runs of a table's cases against a student's version,
// as check, grade and the gallery's Check panel report them: the text of
// the terminal, and exercism's results.json. Nothing here runs a
// program: the Check panel uses the same code, built for WebAssembly.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cases.hpp"
#include "process.hpp"
#include "verdict.hpp"

struct Outcome {
    const Case* c = nullptr;
    RunResult run;
    Verdict verdict;
    // Whether its verdict was near the time limit (it took most of it, or
    // met it and was run again alone: runs.hpp), and what the report says
    // of it, a line: "  near its time limit: ...". Empty when not near.
    std::string near_limit = {};
};

// PASS or FAIL for each outcome, in order, a failure with what the case
// checks and where the texts differ. Unless verbose, a failure
// of the same kind at the same place as an earlier one is not printed
// again: the earlier one names it on a line of its own.
std::string outcomes_report(const std::vector<Outcome>& outcomes, bool verbose);

// The most characters of a text field of results.json: the output, as
// exercism asks, and every other text (expected, actual, standard error,
// input, the message). A longer text is cut there, and the cut is said at
// its end: "[cut at 10240 characters of 1048576]".
inline constexpr std::size_t json_output_most = 500;
inline constexpr std::size_t json_text_most = 10240;

// What failures alike share: the same kind in the same words, their first
// differing lines differing in the same way (how_lines_differ), and the
// same line counts. The report shows the first of those alike.
std::string likeness(const Outcome& outcome);

// The failures whose block outcomes_report shows, by their index: every
// one when verbose, else the first of those alike.
std::vector<std::size_t> failures_shown(const std::vector<Outcome>& outcomes, bool verbose);

// One test of results.json (exercism's, version 2), every text within
// its bound.
nlohmann::json test_json(const Outcome& outcome);

// The quick cases of a table (slow false), or its slow ones, in order.
std::vector<const Case*> cases_where(const ProgramCases& table, bool slow);

// "(3 slow cases left out: --slow runs them)" and its line end.
std::string slow_left_out(std::size_t count);

// The last line of a report: "18 passed, 0 failed" and its line end; for
// a version that passed, with the compiler's warnings on it: "all 18
// passed, with 4 compiler warnings" (the warnings are shown above it).
std::string tally(const std::vector<Outcome>& outcomes, std::size_t warnings = 0);

// What the version was seen to do over its runs, for the teacher (grade's
// column of behaviour), as results.json's "behaviour": the most processes
// and threads it started beside itself in a case, whether it tried to use
// the network, and the limits it met (the kinds' names). Nothing of it
// fails a version by itself.
nlohmann::json behaviour_json(const std::vector<Outcome>& outcomes);

// The whole of results.json (exercism's, version 2).
nlohmann::json results_json(const std::vector<Outcome>& outcomes);

// What is said of a version that does not compile, after the compiler's
// messages: the report's lines (with the line of advice, when there is
// one), and results.json, with the status "error", the messages and no
// tests.
std::string compile_failed_report(const std::string& file, const std::string& hint);
nlohmann::json compile_failed_results(const std::string& messages);
