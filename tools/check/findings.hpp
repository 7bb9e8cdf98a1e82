// What the sanitizers found in a run, in the words of a case's block: the
// line of their report, the place in the student's source and that line
// of it. Reads the student's file; runs nothing.
#pragma once

#include <string>

#include "process.hpp"

// "FILE:LINE:COL" of the first place in the student's file that the
// sanitizers' report names, or empty.
std::string place_in_source(const std::string& err, const std::string& file);

// The line of the student's source at the place the report names, quoted
// as the compiler quotes it ("   18 |     if (x[i] == n)"), with its line
// end; empty when the report names no line of the file.
std::string quoted_source_line(const std::string& err, const std::string& file);

// The lines added to the block of a failing case when its run with the
// sanitizers stopped at a finding: "  the sanitizers found: undefined
// behaviour or a memory error: " and their report's first line (with the
// place, when that line does not hold it), the source line, and, when the
// plain run did not end but the sanitized run stopped at an overflow (its
// report may be all it printed before its own limit), that the overflow
// is the likely cause. Empty when the sanitized run found nothing.
std::string sanitizers_found(const RunResult& plain, const RunResult& sanitized,
                             const std::string& file);
