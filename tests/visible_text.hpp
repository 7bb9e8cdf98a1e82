// Failure messages that show exactly where two outputs differ.
#pragma once

#include <string>
#include <string_view>

// The text with blanks, tabs and line ends made visible: a blank is '·',
// a tab '→', a line end '↵' (the line then breaks), other control bytes
// and bytes above 127 are written as \xNN.
std::string visible(std::string_view text);

// Empty when the texts are equal; otherwise where they first differ (byte,
// line and column) and the lines around that place, from both texts.
std::string describe_difference(std::string_view expected, std::string_view actual);
