// Messages that show exactly where two outputs differ, with blanks, tabs
// and line ends made visible.
#pragma once

#include <string>
#include <string_view>

#include "kinds.hpp"

// The text with blanks, tabs and line ends made visible: a blank is '·',
// a tab '→', a line end '↵' (the line then breaks), other control bytes
// and bytes above 127 are written as \xNN.
std::string visible(std::string_view text);

// What kind of difference there is between two texts, decided in this
// order: no output at all, Windows line ends (the same text with CR LF
// line ends), a missing newline at the end, an extra newline at the end,
// trailing blanks (the same text without the blanks and tabs at the ends
// of lines), different spacing (the same text without any blank, tab or
// line end), different letter case, and different text; Kind::passed
// when the texts are equal.
Kind kind_of_difference(std::string_view expected, std::string_view actual);

// Empty when the texts are equal; otherwise where they first differ
// ("output line 14, column 2": a line of the output, never to be taken for
// a line of the source that a compiler's message names), the lines before
// it, and the whole differing line of both texts, one above the other,
// with a caret under the first difference.
std::string describe_difference(std::string_view expected, std::string_view actual);
