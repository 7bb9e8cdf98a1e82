// A run as it looks at a terminal: the input is typed after the prompt;
// and as the gallery's pages show it, in HTML.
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

// Text made safe inside HTML and its attributes: <, >, & and " as
// character references.
std::string html_escaped(std::string_view text);

// A run as a page shows it: a terminal (class "terminal") with the command,
// the program's text (every blank, tab and line end in a span of its own,
// so that a switch can make it visible), the typed input in <kbd>, where
// the input ended; then the exit status, and standard error when there is
// any. The static runs of the gallery and its Run panel both show this.
std::string transcript_html(std::string_view program, const Transcript& shown, int status,
                            std::string_view err);
