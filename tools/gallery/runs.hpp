// The runs a program's page shows: its quick cases, run now, each shown
// only when it passes its case (a run that differs stops the gallery, so
// that it never shows what the tests do not check).
#pragma once

#include <string>

#include "cases.hpp"

std::string runs_html(const ProgramCases& table, const std::string& prompt, bool reads);
