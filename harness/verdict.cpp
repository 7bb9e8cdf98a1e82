#include "verdict.hpp"

#include <string_view>

#include "visible_text.hpp"

namespace {

// Text shown after a label, every line indented under the first.
std::string indented(std::string_view label, std::string_view text)
{
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::string shown = "  " + std::string(label);
    std::string pad(2 + label.size(), ' ');
    for (std::size_t i = 0; i < text.size(); i++) {
        shown += text[i];
        if (text[i] == '\n' && i + 1 < text.size())
            shown += pad;
    }
    if (shown.empty() || shown.back() != '\n')
        shown += '\n';
    return shown;
}

std::string shortened(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return std::string(text);
    return std::string(text.substr(0, most)) + "... (" + std::to_string(text.size()) +
           " bytes in all)";
}

}  // namespace

std::string sanitizer_report(const std::string& err)
{
    std::string_view rest = err;
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
        if (line.find("runtime error:") != std::string_view::npos ||
            line.find("ERROR: AddressSanitizer") != std::string_view::npos ||
            line.find("ERROR: LeakSanitizer") != std::string_view::npos)
            return std::string(line);
    }
    return {};
}

Verdict judge(const Case& c, const RunResult& run)
{
    Verdict v;
    std::string report = sanitizer_report(run.err);
    if (run.timed_out) {
        v.kind = describe_end(run) + ": waiting for more input, or a loop that does not end?";
    } else if (run.output_cut) {
        v.kind = "too much output (more than the cap): a loop that does not end?";
    } else if (!report.empty()) {
        v.kind = "undefined behaviour or a memory error: " + report;
    } else if (run.signal != 0) {
        v.kind = "crashed: " + signal_in_words(run.signal);
    } else if (run.out != c.output) {
        v.kind = kind_of_difference(c.output, run.out);
    } else if (run.status != c.status) {
        v.kind = "a different exit status (expected " + std::to_string(c.status) + ", got " +
                 std::to_string(run.status) + ")";
    } else {
        v.passed = true;
        return v;
    }

    v.details = indented("input: ", c.input.empty() ? "(none)" : visible(shortened(c.input, 300)));
    if (run.out != c.output)
        v.details += indented("", describe_difference(c.output, run.out));
    else
        v.details += "  the output is as expected\n";
    if (!run.err.empty())
        v.details += indented("standard error: ", shortened(run.err, 2000));
    v.details += "  ended: " + describe_end(run);
    if (run.exited() && run.status == c.status)
        v.details += ", as expected\n";
    else
        v.details += "; expected exit status " + std::to_string(c.status) + "\n";
    return v;
}
