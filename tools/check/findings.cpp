/*
 * Turns the standard error of a sanitizers' run into text for a failing case's block: what was
 * found, where in the student's source, and that source line quoted. Each report line is split at
 * spaces, and the first word holding a place in the student's file gives the line number, which is
 * then read from the file on disk. A step that finds nothing passes on an empty string, so callers
 * can append the result unconditionally. The parts that come from the report or the source go
 * through without_controls or are limited to a matched place.
 */
#include "findings.hpp"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "verdict.hpp"
#include "visible_text.hpp"
#include "words.hpp"

namespace fs = std::filesystem;

namespace {

// The lines of a text, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // A last line without a line end is kept too: find gives npos, substr then takes the rest,
        // and the whole text is removed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The "FILE:LINE:COL" or "FILE:LINE" that a word of a report begins with,
// when FILE ends with the student's file name; else empty.
std::string place_in(std::string_view word, const std::string& name)
{
    std::size_t at = word.find(name + ":");
    // The name must start the word or follow a '/', so that "my_prime.cpp:3" is not taken for
    // prime.cpp.
    if (at == std::string_view::npos || (at > 0 && word[at - 1] != '/'))
        return {};
    std::string_view numbers = word.substr(at + name.size() + 1);
    // With prime.cpp, "/tmp/prime.cpp:12:5:" leaves "12:5:" here, the loop drops the last colon,
    // and the result is "/tmp/prime.cpp:12:5".
    numbers = numbers.substr(0, numbers.find_first_not_of("0123456789:"));
    while (!numbers.empty() && numbers.back() == ':')
        numbers.remove_suffix(1);
    std::string_view line = numbers.substr(0, numbers.find(':'));
    if (!all_digits(line))
        return {};
    return std::string(word.substr(0, at + name.size() + 1)) + std::string(numbers);
}

// The number of the line that a place "FILE:LINE:COL" names.
std::size_t line_number(const std::string& place, const std::string& name)
{
    // Expects a place that place_in made, so digits follow the name; rfind takes the last match,
    // after any folder in the path.
    std::string_view numbers =
        std::string_view(place).substr(place.rfind(name + ":") + name.size() + 1);
    return std::stoul(std::string(numbers.substr(0, numbers.find(':'))));
}

// Lines count from 1; number 0, a line past the end or a file that cannot be opened gives an empty
// string.
std::string source_line(const std::string& file, std::size_t number)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (std::size_t i = 0; i < number && std::getline(in, line); i++) {
        if (i + 1 == number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
    }
    return {};
}

bool is_overflow(const std::string& report)
{
    // The colon matters: "signed integer overflow:" matches, while AddressSanitizer's
    // "heap-buffer-overflow on address" does not.
    return report.find("overflow:") != std::string::npos ||
           report.find("cannot be represented") != std::string::npos;
}

}  // namespace

std::string place_in_source(const std::string& err, const std::string& file)
{
    const std::string name = fs::path(file).filename().string();
    for (std::string_view line : lines_of(err)) {
        std::size_t from = 0;
        while (from < line.size()) {
            std::size_t end = line.find(' ', from);
            end = end == std::string_view::npos ? line.size() : end;
            if (std::string place = place_in(line.substr(from, end - from), name); !place.empty())
                return place;
            from = end + 1;
        }
    }
    return {};
}

std::string quoted_source_line(const std::string& err, const std::string& file)
{
    std::string place = place_in_source(err, file);
    if (place.empty())
        return {};
    std::size_t number = line_number(place, fs::path(file).filename().string());
    std::string text = source_line(file, number);
    if (text.empty())
        return {};
    // The number is right-aligned to five columns: 42 gets three spaces before it, and a longer
    // number is shown whole.
    std::string shown = std::to_string(number);
    return "  " + std::string(shown.size() < 5 ? 5 - shown.size() : 0, ' ') + shown + " | " +
           without_controls(text) + "\n";
}

std::string sanitizers_found(const RunResult& plain, const RunResult& sanitized,
                             const std::string& file)
{
    std::string report = without_controls(sanitizer_report(sanitized.err));
    if (report.empty())
        return {};
    // AddressSanitizer's line begins with the process number ("==123==ERROR:")
    // and ends with the machine's registers ("(pc 0x... bp 0x... sp 0x... T0)").
    if (std::size_t error = report.find("ERROR: "); error != std::string::npos)
        report = report.substr(error + 7);
    if (std::size_t registers = report.find(" (pc 0x"); registers != std::string::npos)
        report.erase(registers);
    // UndefinedBehaviorSanitizer's line already begins with the place, so it is added only when
    // the report lacks it, as when it stands in a stack frame further down.
    if (std::string place = place_in_source(sanitized.err, file);
        !place.empty() && report.find(place) == std::string::npos)
        report += fill(tr(", at {}"), {place});
    std::string lines = "  " +
                        fill(tr("the sanitizers found: {}: {}"),
                             {std::string(tr(words_of(Kind::undefined_behaviour).words)), report}) +
                        "\n" + quoted_source_line(sanitized.err, file);
    // Only a plain run that hit its time or output limit gets this note, since an overflow can
    // keep a loop's condition true.
    if ((plain.timed_out || plain.output_cut) && is_overflow(report))
        lines += "  " +
                 std::string(tr("the program did not end, and with the sanitizers it stopped at "
                                "this overflow: the overflow is the likely cause")) +
                 "\n";
    return lines;
}
