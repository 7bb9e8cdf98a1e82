// The runs of a table's cases against the student's version, and how
// check reports them: on the terminal, and as exercism's results.json.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "options.hpp"
#include "outcomes.hpp"

// Runs the cases with the command, all at once when they are quick (a
// case takes milliseconds, and a loop that does not end costs one time
// limit, not one per case), at most as many as there are cores when they
// are slow or run under Wine. Returns the outcomes in the cases' order.
// The folder of the program and the current folder are taken out of
// what the runs wrote to standard error, so that files are named as the
// student named them.
std::vector<Outcome> run_cases(const std::vector<const Case*>& cases,
                               const std::vector<std::string>& command, const RunOptions& every_run,
                               const Options& options, bool heavy);

// Writes results.json; invalid UTF-8 in a program's output is replaced.
void write_json(const std::string& path, const nlohmann::json& results);
