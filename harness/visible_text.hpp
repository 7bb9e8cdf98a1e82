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

// The text with its control bytes (but tabs and line ends) and bytes
// above 127 written as \xNN, its blanks kept: a line of a program's
// standard error in a summary, which must not move a terminal's cursor,
// clear its screen or set its title.
std::string without_controls(std::string_view text);

// How the first differing lines of two texts differ, the parts that
// differ themselves: what the expected line holds from the first
// difference to where the two lines agree again up to their ends, and
// what the actual line holds there ("(ends)" for a text that ends at the
// difference). Two failures alike differ in the same way (a blank left
// out, 1 for 0, the output stopped), wherever in the text.
std::string how_lines_differ(std::string_view expected, std::string_view actual);

// Empty when the texts have as many lines; otherwise, in words, "the
// output ends after 18 of 19 lines" or "your version printed 5 lines, 2
// were expected" (a last line without its line end counts as a line).
std::string line_counts(std::string_view expected, std::string_view actual);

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
