// The verdict on one run of a case: passed, or what kind of failure it is
// and the details a person needs to see why.
#pragma once

#include <string>

#include "cases.hpp"
#include "kinds.hpp"
#include "run_result.hpp"

struct Verdict {
    bool passed = false;
    Kind kind = Kind::passed;  // what kind of failure it is, or passed
    // In a few words, the first that holds of: the limit of a sandbox that
    // stopped the run (RunResult::limit_met), "still running after 3 s:
    // <why>" (why in the words that fit the program: one that reads
    // nothing, or had read its input, "was still computing"), "too much output ...", "undefined
    // behaviour or a memory error: <the sanitizer's first report line>", "crashed: <the signal in
    // words>", a difference in the text (kind_of_difference), "a different
    // exit status (expected 0, got 1): <hint>". Its kind's words
    // (kinds.hpp), with what the run adds to them.
    std::string summary;
    // Several lines, each indented: what the case checks, the input, the
    // expected and the actual text around the first difference, how much
    // of the expected text a run stopped at the time limit had printed,
    // standard error, how the run ended.
    std::string details;
};

Verdict judge(const Case& c, const RunResult& run);

// The summary of a verdict of undefined behaviour, with what was found
// (a sanitizer's line, or what a trap said), its control bytes shown.
std::string undefined_behaviour_summary(const std::string& found);

// The first line of a sanitizer's report in standard error, or empty.
std::string sanitizer_report(const std::string& err);
