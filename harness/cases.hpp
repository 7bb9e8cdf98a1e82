// The case tables: for every exercise of the course (course.hpp), what it
// is given on standard input and exactly what it must write to standard
// output, and with which exit status it must end. The tests and check run
// every case; the demonstration runs the first case of every table, so
// that is the program's sample; the gallery shows the sample and the
// quick cases.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct Case {
    std::string name;      // letters, digits and '_' only
    std::string checks;    // what the case is there for, in a few plain words; shown
                           // through the catalogue (tr), which may have it in
                           // the reader's language
    std::string input;     // standard input, byte for byte
    std::string output;    // the whole standard output, prompt included
    int status = 0;        // 1: the read failed, a message went to standard error
    bool slow = false;     // about 2^31 loop steps: labelled slow
    int points = 1;        // what passing it is worth in a grade
    bool recorded = true;  // false: the output is to be recorded from the reference
};

// An exercise of the course: its table of cases, and where it stands.
struct ProgramCases {
    std::string program;  // the exercise's name, NAME of TOPIC/NAME/
    std::vector<Case> cases;
    std::string topic;   // the folder of its topic
    std::string source;  // the path of its reference source, NAME.cpp or NAME.c
    std::string prompt;  // what it prints before it reads, or empty
};

// Exit status of a program whose read failed.
inline constexpr int failed_read = 1;

// All tables, in the order of the course (course() of course.hpp).
const std::vector<ProgramCases>& case_tables();

// The table of one program, or nullptr when there is no such program.
const ProgramCases* table_of(std::string_view program);

// Whether a program reads standard input: some case of its table gives it input.
bool reads_input(const ProgramCases& table);

// How long a case may run: a few seconds, and what the slow ones need
// (about 4 s at -O2, more under a sanitizer or without optimisation).
std::chrono::seconds time_limit(const Case& c);
