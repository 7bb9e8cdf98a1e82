// A course as data: a folder whose course.toml names the course and its
// topics in order, each topic a folder of exercises, each exercise a
// folder TOPIC/NAME/ with its reference source (NAME.cpp or NAME.c) and
// its cases (cases.toml). The suite's own programs are the first course,
// at the root of the repository; check, grade and the gallery take a
// teacher's course the same way, with no rebuild.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cases.hpp"

// A topic: its folder, its title, and the names of its exercises in order.
// The titles, and what each case checks, are shown through the catalogue
// (tr): the suite's own course is written in English and translated in
// po/; a teacher's course is shown in the words it is written in.
struct Topic {
    std::string folder;
    std::string title;
    std::vector<std::string> exercises;
};

struct Course {
    std::filesystem::path root;  // the folder of course.toml
    std::string title;
    std::vector<Topic> topics;
    std::vector<ProgramCases> exercises;  // every exercise, in the order of the topics
};

// What is wrong with a course's files, in words for the teacher: the file
// and, where the fault is in a file's text, its line and column, as
// "integers/n/cases.toml:4:1: unknown field `outptu` (did you mean
// `output`?)". Nothing is run once a course has failed to load.
struct CourseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether every case must give its output (the course is complete), or
// cases may leave output and status out for the reference to record them.
enum class Outputs { required, may_be_recorded };

// Reads and checks a course: TOML syntax, no unknown field, every name
// made of letters, digits and '_', no name twice, a reference source and
// cases for every exercise, no exercise folder that course.toml does not
// list. Throws CourseError.
Course load_course(const std::filesystem::path& root, Outputs outputs = Outputs::required);

// Chooses the course that course() gives, before its first use: check's
// and grade's --course. Without it, the course the build was made for
// (the suite's own, or the one of -DSUITE_COURSE).
void use_course(const std::filesystem::path& root, Outputs outputs = Outputs::required);

// The course in use, loaded at the first call; throws CourseError.
const Course& course();

// The file names of an exercise's folder.
inline constexpr std::string_view course_file = "course.toml";
inline constexpr std::string_view cases_file = "cases.toml";

// The cases.toml of an exercise of the course.
std::filesystem::path cases_path(const Course& course, const ProgramCases& exercise);

// What a case's reference printed, to be written into its cases.toml.
struct RecordedOutput {
    std::string name;  // the case's
    std::string output;
    int status = 0;
};

// Writes each recorded output (and a status other than 0) into the file,
// after the last field of its case, and leaves every other line as it
// is; then reads the file back, and throws CourseError if a case does
// not read back as recorded (text that is not UTF-8, which a TOML string
// cannot hold).
void write_recorded(const std::filesystem::path& file, const std::vector<RecordedOutput>& recorded);

// A text as a TOML string that reads back byte for byte: a basic string
// with escapes, or, for a text of several lines, a multi-line one that
// keeps its lines as they are (blanks at their ends too).
std::string toml_string(std::string_view text);

// How many single-letter edits turn one word into the other.
std::size_t edit_distance(std::string_view a, std::string_view b);
