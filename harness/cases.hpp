// The case tables: for every program, what it is given on standard input
// and exactly what it must write to standard output, and with which exit
// status it must end. The tests and check run every case; the
// demonstration runs the first case of every table, so that is the
// program's sample; the gallery shows the sample and the quick cases.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct Case {
    std::string name;    // letters, digits and '_' only
    std::string checks;  // what the case is there for, in a few plain words
    std::string input;   // standard input, byte for byte
    std::string output;  // the whole standard output, prompt included
    int status = 0;      // 1: the read failed, a message went to standard error
    bool slow = false;   // about 2^31 loop steps: labelled slow
};

struct ProgramCases {
    std::string program;
    std::vector<Case> cases;
};

// Marks a case that loops about 2^31 times.
inline constexpr bool slow = true;
// Exit status of a program whose read failed.
inline constexpr int failed_read = 1;

// What a case whose read fails checks: why it fails, then what the
// program must do about it.
std::string read_fails(std::string_view why);

std::vector<ProgramCases> integer_cases();
std::vector<ProgramCases> array_cases();
std::vector<ProgramCases> formatted_io_cases();
std::vector<ProgramCases> arithmetic_cases();

// All tables, in the order of the suite's list of programs.
const std::vector<ProgramCases>& case_tables();

// The table of one program, or nullptr when there is no such program.
const ProgramCases* table_of(std::string_view program);

// Whether a program reads standard input: some case of its table gives it input.
bool reads_input(const ProgramCases& table);

// How long a case may run: a few seconds, and what the slow ones need
// (about 4 s at -O2, more under a sanitizer or without optimisation).
std::chrono::seconds time_limit(const Case& c);

// The programs of the build, as listed in CMakeLists.txt.
struct ProgramSource {
    std::string folder;  // integers, arrays, formatted_io or arithmetic
    std::string name;
    // The path of the source file.
    [[nodiscard]] std::string path() const;
};
const std::vector<ProgramSource>& suite_programs();

// A topic of the suite: the folder of its programs and its title.
struct Topic {
    std::string folder;
    std::string title;
};

// The topics, in the order they are shown (by check's list of programs,
// and meant for the gallery's pages too), each with its title.
const std::vector<Topic>& topics();
