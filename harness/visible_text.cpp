/*
 * Tells how two outputs differ, from a one-word kind to a message with a caret under the first
 * differing byte. The functions that look for the place walk both texts to the first mismatch and
 * work from that byte offset; kind_of_difference() instead compares ever looser forms of the whole
 * texts. What is shown goes byte by byte through visible_byte(), and width_of() tells how far each
 * byte moves the caret. Nothing is kept between calls.
 */
#include "visible_text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "line_ends.hpp"
#include "words.hpp"

namespace {

// One byte made visible, without the line break after a line end.
std::string visible_byte(char ch)
{
    auto byte = static_cast<unsigned char>(ch);
    if (ch == ' ')
        return "\u00b7";
    if (ch == '\t')
        return "\u2192";
    if (ch == '\n')
        return "\u21b5";
    // Each byte of a longer UTF-8 character is written by itself: C4 8D becomes \xC4\x8D.
    if (byte < 32 || byte > 126) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        return hex;
    }
    return std::string(1, ch);
}

// The columns a visible byte takes on a terminal.
std::size_t width_of(char ch)
{
    // This must agree with visible_byte(), or the caret drifts: the marks for a blank, a tab and a
    // line end are several bytes but one column, and \xNN is four.
    auto byte = static_cast<unsigned char>(ch);
    bool hex = ch != '\t' && ch != '\n' && (byte < 32 || byte > 126);
    return hex ? 4 : 1;
}

// The text cut into lines, each with its line end.
std::vector<std::string_view> lines_of(std::string_view text)
{
    // The lines are views into the caller's text, which must outlive them. "a\nb" gives "a\n" and
    // "b"; an empty text gives no lines.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string without_trailing_blanks(std::string_view text)
{
    std::string kept;
    for (std::string_view line : lines_of(text)) {
        // The line end is set aside first, as it would hide the blanks before it, and put back
        // after: "a \nb\t" becomes "a\nb".
        bool ends = !line.empty() && line.back() == '\n';
        if (ends)
            line.remove_suffix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        kept += line;
        if (ends)
            kept += '\n';
    }
    return kept;
}

// The text without any blank, tab or line end.
std::string without_white_space(std::string_view text)
{
    std::string kept;
    for (char ch : text) {
        // isspace() is undefined for a negative char, hence the cast. It also drops a CR, so texts
        // that differ just in CRs compare equal here.
        if (std::isspace(static_cast<unsigned char>(ch)) == 0)
            kept += ch;
    }
    return kept;
}

std::string in_lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// A line shown whole when it is short; around the column otherwise.
// Returns the shown line and the screen column of the byte at `column`.
std::pair<std::string, std::size_t> shown_line(std::string_view line, std::size_t column)
{
    // The room is counted in bytes of the line on each side of the column, not in screen columns.
    // For column 100 of a 200-byte line, bytes 40 to 159 are shown with "..." at both ends, and
    // the caret is 3 + 60 = 63 if each byte before it is one column wide.
    constexpr std::size_t room = 60;
    std::size_t from = column > room ? column - room : 0;
    std::size_t to = std::min(line.size(), column + room);
    std::string shown = from > 0 ? "..." : "";
    std::size_t caret = shown.size();
    for (std::size_t i = from; i < to; i++) {
        if (i < column)
            caret += width_of(line[i]);
        shown += visible_byte(line[i]);
    }
    if (to < line.size())
        shown += "...";
    return {shown, caret};
}

}  // namespace

std::string visible(std::string_view text)
{
    std::string shown;
    for (char ch : text) {
        shown += visible_byte(ch);
        // The mark comes first and the real break after it, so the mark ends its own line.
        if (ch == '\n')
            shown += '\n';
    }
    return shown;
}

Kind kind_of_difference(std::string_view expected, std::string_view actual)
{
    // The order of the tests matters, since the later ones accept more: texts that differ in
    // trailing blanks would also pass as different spacing.
    if (expected == actual)
        return Kind::passed;
    if (actual.empty())
        return Kind::no_output;
    if (actual.find("\r\n") != std::string_view::npos && with_lf_line_ends(actual) == expected)
        return Kind::windows_line_ends;
    // Exactly one line end may be missing. For "5\n\n" expected and "5" printed, this and the next
    // two tests fail, and the result is different spacing.
    if (std::string(actual) + "\n" == expected)
        return Kind::missing_newline;
    if (std::string(expected) + "\n" == actual)
        return Kind::extra_newline;
    if (without_trailing_blanks(expected) == without_trailing_blanks(actual))
        return Kind::trailing_blanks;
    if (without_white_space(expected) == without_white_space(actual))
        return Kind::different_spacing;
    // Spacing is kept here, so a text that differs in both spacing and letter case is a different
    // text.
    if (in_lower_case(expected) == in_lower_case(actual))
        return Kind::different_letter_case;
    return Kind::different_text;
}

std::string without_controls(std::string_view text)
{
    std::string shown;
    for (char ch : text)
        shown += ch == '\n' || ch == '\t' || ch == ' ' ? std::string(1, ch) : visible_byte(ch);
    return shown;
}

std::string how_lines_differ(std::string_view expected, std::string_view actual)
{
    // With both ends given, mismatch() stops at the end of the shorter text instead of reading
    // past it.
    auto e = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    auto at = static_cast<std::size_t>(e - expected.begin());
    auto rest_of_line = [at](std::string_view text) {
        std::string_view rest = text.substr(std::min(at, text.size()));
        return rest.substr(0, std::min(rest.find('\n'), rest.size()));
    };
    // A text that ends there differs in the same way whatever the other
    // holds after it: a run stopped after its prompt, say.
    if (at == actual.size() || at == expected.size())
        return at == actual.size() ? "\n(ends)" : "(ends)\n";
    std::string_view a = rest_of_line(expected);
    std::string_view b = rest_of_line(actual);
    // The common tail is cut off so that like failures give like results: "sum 10 ok" against "sum
    // 12 ok" leaves "0 ok" and "2 ok", then "0" and "2". The part of the expected line stands
    // first.
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    return std::string(a) + "\n" + std::string(b);
}

std::string line_counts(std::string_view expected, std::string_view actual)
{
    auto count = [](std::string_view text) {
        auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
    };
    std::size_t want = count(expected);
    std::size_t got = count(actual);
    if (got == want)
        return {};
    // Equal counts have returned above, so from here on the output is either too short or too
    // long.
    if (got < want) {
        return fill(tr_n("the output ends after {} of {} line",
                         "the output ends after {} of {} lines", want),
                    {std::to_string(got), std::to_string(want)});
    }
    // Two texts are filled because each number chooses its own plural form.
    return fill(tr_n("your version printed {} line", "your version printed {} lines", got),
                {std::to_string(got)}) +
           ", " + fill(tr_n("{} was expected", "{} were expected", want), {std::to_string(want)});
}

std::string describe_difference(std::string_view expected, std::string_view actual)
{
    if (expected == actual)
        return {};

    auto e = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    auto at = static_cast<std::size_t>(e - expected.begin());
    std::size_t line = static_cast<std::size_t>(std::count(expected.begin(), e, '\n'));
    std::size_t line_start = expected.substr(0, at).rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    std::size_t column = at - line_start;

    std::string message =
        fill(tr("first difference: output line {}, column {} (a blank is {}, a tab {}, a line end "
                "{})"),
             {std::to_string(line + 1), std::to_string(column + 1), "\u00b7", "\u2192", "\u21b5"}) +
        "\n";
    // The labels of the two lines, and the numbers of the lines before,
    // end in one column: "expected line | ", "actual line   | ".
    std::string_view expected_label = tr("expected line");
    std::string_view actual_label = tr("actual line");
    // Columns are counted, not bytes, as a translated label may hold longer UTF-8 characters. The
    // 1 leaves a blank after the longer label: "expected line" has 13 columns, so the width is 14.
    std::size_t label_width = std::max(columns_of(expected_label), columns_of(actual_label)) + 1;
    auto labelled = [label_width](std::string_view label) {
        return std::string(label) + std::string(label_width - columns_of(label), ' ') + "| ";
    };
    std::vector<std::string_view> lines = lines_of(expected);
    // Up to two lines before are shown, from the expected text alone, since both texts are the
    // same there. The test keeps the unsigned subtraction from wrapping.
    for (std::size_t i = line >= 2 ? line - 2 : 0; i < line; i++) {
        std::string number = std::to_string(i + 1);
        number.insert(0, label_width > number.size() ? label_width - number.size() : 0, ' ');
        message += "  " + number + "| " + shown_line(lines[i], 0).first + "\n";
    }

    // Both texts agree up to `at`, so the differing line starts at the same
    // place in both.
    auto line_of = [&](std::string_view text) {
        std::string_view rest = text.substr(std::min(line_start, text.size()));
        // The line end is included. Without one, size() - 1 + 1 takes the whole rest; for an empty
        // rest the subtraction wraps and the addition brings it back to 0.
        return rest.substr(0, std::min(rest.find('\n'), rest.size() - 1) + 1);
    };
    auto show = [&](std::string_view label, std::string_view text) {
        std::string_view l = line_of(text);
        auto [shown, caret] = shown_line(l, column);
        // The empty line is tested first because back() needs at least one byte.
        if (l.empty())
            shown = tr("(the text ends before this line)");
        else if (l.back() != '\n')
            shown += "   " + std::string(tr("(no line end: the text ends here)"));
        message += "  " + labelled(label) + shown + "\n";
        return caret;
    };
    show(expected_label, expected);
    // Either caret would do: the bytes before the column are the same in both lines, and where the
    // shown part begins depends on the column alone.
    std::size_t caret = show(actual_label, actual);
    // The blanks cover the indent of 2, the label, the "| " and the caret's own offset: 18 + caret
    // with the English labels.
    message += std::string(2 + label_width + 2 + caret, ' ') + "^\n";
    return message;
}
