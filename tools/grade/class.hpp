// A class to grade: the students' versions, each checked by check.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "limits.hpp"

// What grade was asked to do, from its command line.
struct GradeOptions {
    std::string program;
    std::string folder;
    std::string out;
    bool slow = false;
    bool no_sanitize = false;
    double timeout = case_limits.seconds;
    int threshold = 60;  // per cent of likeness shown
    std::string format = "html";
    std::string visibility = "visible";  // of each test, in Gradescope's words
    bool hide_expected = false;
    std::string course;  // the absolute path of a teacher's course, or empty: the suite's
};

// Checks the reference source of a teacher's course on the program's
// cases with check, once for the class: empty when it passes them all,
// else check's report.
std::string reference_fails(const GradeOptions& options);

// A student's version, and what check made of it.
struct Student {
    std::string name;
    std::filesystem::path source;  // empty when the folder holds no single source
    std::string slug;              // the student's files in the output: NUMBER-name
    std::string report;            // check's output
    nlohmann::json results;
    std::size_t passed = 0;
};

// The versions of a class's folder (a source file, or a folder holding
// one source file, a student), sorted by name; each named by the file
// (without its extension) or the folder, with a slug for its files.
std::vector<Student> students_of(const std::filesystem::path& folder);

// check (beside grade) on every version, several at once, with a progress
// bar on a terminal: each one's report and results.json (in out/students/).
void check_all(std::vector<Student>& students, const GradeOptions& options,
               const std::filesystem::path& out);

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);
