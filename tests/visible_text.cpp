/*
 * Turns a mismatch between two texts into a message a person can read. The first differing byte is
 * located once, as offset, line and column, and the same range of lines is then quoted from both
 * texts. Quoted lines and bytes go through the same escaping, so that blanks and control bytes can
 * be told apart.
 */
#include "visible_text.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

std::string visible(std::string_view text)
{
    std::string shown;
    for (char ch : text) {
        // Without the cast, a byte such as 0xC4 would be negative where char is signed, and print
        // as FFFFFFC4.
        auto byte = static_cast<unsigned char>(ch);
        if (ch == ' ') {
            shown += "\u00b7";
        } else if (ch == '\t') {
            shown += "\u2192";
        } else if (ch == '\n') {
            // The real line break stays after the mark; excerpt looks for it to tell whether a
            // line was ended.
            shown += "\u21b5\n";
        } else if (byte < 32 || byte > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += ch;
        }
    }
    return shown;
}

namespace {

// The text cut into lines, each with its line end.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // A last piece without a line end still counts as a line, while a final line end adds no
        // empty line after it.
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string excerpt(std::string_view title, std::string_view text, std::size_t first_line,
                    std::size_t last_line)
{
    std::vector<std::string_view> lines = lines_of(text);
    std::string shown = std::string(title) + " (" + std::to_string(text.size()) + " bytes):\n";
    if (lines.empty())
        shown += "    (nothing)\n";
    for (std::size_t i = first_line; i <= last_line && i < lines.size(); i++) {
        char number[32];
        std::snprintf(number, sizeof number, "%4zu| ", i + 1);
        std::string line = visible(lines[i]);
        if (line.empty() || line.back() != '\n')
            line += "   (no line end)\n";
        shown += number + line;
    }
    return shown;
}

}  // namespace

std::string describe_difference(std::string_view expected, std::string_view actual)
{
    if (expected == actual)
        return {};

    // With both ends given, mismatch stops where the shorter text ends, so one of the iterators
    // may be an end.
    auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    auto at = static_cast<std::size_t>(e - expected.begin());
    std::size_t line = static_cast<std::size_t>(std::count(expected.begin(), e, '\n'));
    // For "ab\ncd" against "ab\ncx", at is 4 and newline is 2, so column is 4 - 2 - 1 = 1,
    // reported as 2.
    std::size_t newline = expected.substr(0, at).rfind('\n');
    std::size_t column = newline == std::string_view::npos ? at : at - newline - 1;

    std::string message = "The output differs first at byte " + std::to_string(at) + " (line " +
                          std::to_string(line + 1) + ", column " + std::to_string(column + 1) +
                          "): expected ";
    // The byte at the place of the difference, or the end of the text.
    auto byte_at = [](std::string_view text, std::string_view::iterator at) {
        if (at == text.end())
            return std::string("the end of the output");
        std::string shown(1, '\'');
        shown += visible({&*at, 1});
        shown += '\'';
        return shown;
    };
    message += byte_at(expected, e);
    message += ", got ";
    message += byte_at(actual, a);
    message += ".\n";

    // The line number is unsigned, so line - 3 would wrap round on the first three lines.
    std::size_t first = line >= 3 ? line - 3 : 0;
    std::size_t last = line + 3;
    message += excerpt("Expected", expected, first, last);
    message += excerpt("Actual", actual, first, last);
    message += "(a blank is shown as \u00b7, a tab as \u2192, a line end as \u21b5)\n";
    return message;
}
