// What check was asked to do, from its command line.
#pragma once

#include <string>

#include "limits.hpp"

struct Options {
    std::string program;
    std::string file;       // as the student wrote it
    bool sanitize = false;  // the only build is the sanitizers' build
    bool no_sanitize = false;
    bool slow = false;
    bool verbose = false;
    double timeout = case_limits.seconds;  // seconds a case may run
    std::string json;
    std::string course;           // the folder of a teacher's course, or empty: the suite's
    bool record = false;          // record the outputs the course's cases leave out
    bool course_checked = false;  // the course's reference was checked already (by grade)
    std::string only_case;        // run this case alone (a test of GitHub Classroom's a case)
};
