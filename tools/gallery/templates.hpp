// The gallery's markup lives in templates (templates/NAME.html of the
// gallery's sources), filled with a program's fields (template.hpp).
#pragma once

#include <string>
#include <string_view>

#include "template.hpp"

// The template templates/NAME.html, filled.
std::string fill(std::string_view name, const Fields& fields);
