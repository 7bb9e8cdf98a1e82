// The runs of a table's cases against the student's version, and the file
// their results are written to (what the report says is outcomes.hpp's).
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "options.hpp"
#include "outcomes.hpp"

// How many runs may go at once: all of them, when each takes milliseconds
// (a loop that does not end then costs one time limit, not one per case),
// or one a core, when each keeps a core busy (a slow case, a run under
// Wine).
enum class AtOnce { all, one_a_core };

// Runs the cases with the command, as many at once as asked, each in the
// sandbox (sandbox.hpp; memory is not limited in a build with the
// sanitizers, sanitized). A Windows program runs under Wine as it is:
// Wine writes to its prefix. Returns the outcomes in the cases' order.
// The folder of the program and the current folder are taken out of
// what the runs wrote to standard error, so that files are named as the
// student named them.
std::vector<Outcome> run_cases(const std::vector<const Case*>& cases,
                               const std::vector<std::string>& command, const RunOptions& every_run,
                               const Options& options, AtOnce at_once, bool sanitized);

// Writes results.json; invalid UTF-8 in a program's output is replaced.
void write_json(const std::string& path, const nlohmann::json& results);
