// A run as it looks at a terminal: the input is typed after the prompt.
#pragma once

#include <string>
#include <string_view>

struct Transcript {
    std::string before;  // what the program printed before it read: its prompt
    std::string typed;   // the input
    // Where the input ends other than with Enter: "[end of input]" after
    // input whose last line has no line end, "[end of input at once]" after
    // the output of a program that reads and was given nothing; else empty.
    std::string end_of_input;
    std::string after;  // the rest of the output
};

// The typed input goes after the prompt (prompt_of in suite.hpp).
// A program without a prompt gets its input before all its output; a
// program given no input shows all its output before the end of input.
Transcript transcript(std::string_view prompt, std::string_view input, std::string_view output,
                      bool reads);
