// What grade writes for the teacher: index.html (students by cases, and
// the pairs of versions most alike by sim_c), results.csv, each student's
// page (check's report and the source) and, with --format gradescope,
// each student's results in Gradescope's shape.
#pragma once

#include <filesystem>
#include <vector>

#include "cases.hpp"
#include "class.hpp"

// Writes the reports into out; whether every version passed every case.
bool write_reports(const std::vector<Student>& students, const std::vector<const Case*>& cases,
                   const GradeOptions& options, const std::filesystem::path& out);
