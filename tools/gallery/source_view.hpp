// A program's source as its page shows it: with line numbers that can be
// linked to (#L-12), highlighted by Pygments when its path is given.
#pragma once

#include <string>

#include "suite.hpp"

std::string source_view(const ProgramSource& program, const std::string& source,
                        const std::string& pygmentize);

// The style sheet of Pygments' highlighting for the source, or empty.
std::string highlighting_style(const std::string& pygmentize);
