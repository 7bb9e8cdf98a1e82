// A course's reference sources: a course a teacher wrote is checked
// against its own reference before a version is judged by it, and the
// outputs a teacher left out are recorded from the reference.
#pragma once

#include <filesystem>

#include "cases.hpp"
#include "options.hpp"

// Compiles the exercise's reference source as a student's version is
// compiled and runs its quick cases (the slow ones too with --slow);
// throws CourseError, naming the case and showing the first difference,
// when the reference does not print what a case stores, or does not
// compile. Prints one line before it begins.
void verify_reference(const ProgramCases& exercise, const Options& options,
                      const std::filesystem::path& folder);

// Records the output and exit status of every case of the exercise that
// has none, from its reference source built with the sanitizers, and
// writes them into its cases.toml; prints what it records. Throws
// CourseError, writing nothing, when the reference does not compile, a
// sanitizer reports a fault, or a run does not end by itself.
void record_outputs(const ProgramCases& exercise, const std::filesystem::path& cases_file,
                    const Options& options, const std::filesystem::path& folder);
