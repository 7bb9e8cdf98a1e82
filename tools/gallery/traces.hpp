// The stepper's traces: a run recorded line by line by GDB (trace.py,
// beside this file) from a program built -O0 -g.
#pragma once

#include <string>

#include "cases.hpp"
#include "suite.hpp"

// The JSON of the steps of the program's run on the case's input, or
// empty when GDB failed (which it reports) or the program is not in
// traced_dir (a folder may hold some of the programs only). The files of the recording
// are made in folder and removed after it.
std::string record_trace(const ProgramSource& program, const Case& c, const std::string& traced_dir,
                         const std::string& folder);
