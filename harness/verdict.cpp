#include "verdict.hpp"

#include <algorithm>
#include <string_view>

#include "visible_text.hpp"
#include "words.hpp"

namespace {

// Text shown after a label, every line indented under the first.
std::string indented(std::string_view label, std::string_view text)
{
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::string shown = "  " + std::string(label);
    std::string pad(2 + columns_of(label), ' ');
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
    return std::string(text.substr(0, most)) + "... " +
           fill(tr_n("({} byte in all)", "({} bytes in all)", text.size()),
                {std::to_string(text.size())});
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

std::string undefined_behaviour_summary(const std::string& found)
{
    return std::string(tr(words_of(Kind::undefined_behaviour).words)) + ": " +
           without_controls(found);
}

namespace {

// The table that holds the case, or nullptr for a case made elsewhere.
const ProgramCases* table_holding(const Case& c)
{
    for (const ProgramCases& table : case_tables()) {
        if (!table.cases.empty() && &c >= &table.cases.front() && &c <= &table.cases.back())
            return &table;
    }
    return nullptr;
}

// Whether the output so far is a part of the expected output that goes
// past the program's prompts: the outputs of its table's cases whose read
// fails, which print the prompts and nothing more. It had read what it
// needed and was printing its results.
bool past_the_prompts(const Case& c, const RunResult& run, const ProgramCases& table)
{
    if (run.out.empty() || c.output.compare(0, run.out.size(), run.out) != 0)
        return false;
    bool known = false;
    std::size_t prompts = 0;
    for (const Case& other : table.cases) {
        if (other.status == failed_read &&
            c.output.compare(0, other.output.size(), other.output) == 0) {
            known = true;
            prompts = std::max(prompts, other.output.size());
        }
    }
    return known && run.out.size() > prompts;
}

std::string why_still_running(const Case& c, const RunResult& run)
{
    if (run.out == c.output)
        return std::string(tr("it had printed everything expected, then did not end"));
    const ProgramCases* table = table_holding(c);
    // A case of no table (a test's own) is taken to be of a program that reads.
    bool reads = table == nullptr || reads_input(*table);
    if (!reads)
        return std::string(
            tr("it reads nothing and was still computing: too slow, or a loop that does not end"));
    if (!run.input_ended)
        return std::string(tr("it had not read all of its input"));
    if (table != nullptr && past_the_prompts(c, run, *table))
        return std::string(tr("it had read its input and was still computing: too slow, or a loop "
                              "that does not end"));
    // What it printed says nothing of its reads: a line not ended waits in
    // the C library's buffer, and a read at the end of the input is not
    // seen from outside. No guess at a read that is not checked, then.
    return std::string(tr("it had been given all of its input and was still computing: too slow, "
                          "or a loop that does not end"));
}

struct Ending {
    Kind kind = Kind::passed;
    std::string summary;
};

Ending kind_of_end(const Case& c, const RunResult& run)
{
    if (!run.limit_met.empty())
        return {Kind::limit, run.limit_met};
    if (run.timed_out)
        return {Kind::time_limit, describe_end(run) + ": " + why_still_running(c, run)};
    if (run.output_cut)
        return {Kind::too_much_output,
                std::string(tr("too much output (more than the cap): a loop that does not end?"))};
    // A build that traps on it says so; the sanitizers' report says so.
    std::string found =
        run.undefined_behaviour.empty() ? sanitizer_report(run.err) : run.undefined_behaviour;
    if (!found.empty())
        return {Kind::undefined_behaviour, undefined_behaviour_summary(found)};
    if (run.signal != 0)
        return {Kind::crashed, std::string(tr(words_of(Kind::crashed).words)) + ": " +
                                   signal_in_words(run.signal)};
    if (Kind difference = kind_of_difference(c.output, run.out); difference != Kind::passed)
        return {difference, std::string(tr(words_of(difference).words))};
    if (run.status != c.status) {
        return {Kind::different_exit_status,
                fill(c.status == 0 ? tr("{} (expected {}, got {}): return 0 means success")
                                   : tr("{} (expected {}, got {}): return 1 after a failed read"),
                     {std::string(tr(words_of(Kind::different_exit_status).words)),
                      std::to_string(c.status), std::to_string(run.status)})};
    }
    return {};
}

// For a run stopped at the time limit after a part of the expected output,
// how much of it: "  the output so far: the first 4 of 8 lines, as
// expected", when it holds a whole line; else empty.
std::string output_so_far(const Case& c, const RunResult& run)
{
    if (!run.timed_out || run.out.size() >= c.output.size() ||
        c.output.compare(0, run.out.size(), run.out) != 0)
        return {};
    auto lines = [](const std::string& text) {
        return static_cast<unsigned long>(std::count(text.begin(), text.end(), '\n'));
    };
    if (run.out.find('\n') == std::string::npos)
        return {};
    unsigned long all = lines(c.output);
    return "  " +
           fill(tr_n("the output so far: the first {} of {} line, as expected",
                     "the output so far: the first {} of {} lines, as expected", all),
                {std::to_string(lines(run.out)), std::to_string(all)}) +
           "\n";
}

}  // namespace

Verdict judge(const Case& c, const RunResult& run)
{
    Verdict v;
    Ending ending = kind_of_end(c, run);
    v.kind = ending.kind;
    v.summary = std::move(ending.summary);
    if (v.kind == Kind::passed) {
        v.passed = true;
        return v;
    }
    if (!c.checks.empty())
        v.details = indented(tr("checks: "), tr(c.checks));
    v.details += indented(tr("input: "), c.input.empty() ? std::string(tr("(none)"))
                                                         : visible(shortened(c.input, 300)));
    if (run.out != c.output) {
        v.details += indented("", describe_difference(c.output, run.out));
        bool text_differs = v.kind == Kind::different_text || v.kind == Kind::different_spacing ||
                            v.kind == Kind::different_letter_case;
        if (std::string counts = line_counts(c.output, run.out); text_differs && !counts.empty())
            v.details += "  " + counts + "\n";
    } else
        v.details += "  " + std::string(tr("the output is as expected")) + "\n";
    if (std::string so_far = output_so_far(c, run); !so_far.empty())
        v.details += so_far;
    if (!run.err.empty())
        v.details += indented(tr("standard error: "), visible(shortened(run.err, 2000)));
    if (run.exited() && run.status == c.status)
        v.details += "  " + fill(tr("ended: {}, as expected"), {describe_end(run)}) + "\n";
    else
        v.details += "  " +
                     fill(tr("ended: {}; expected exit status {}"),
                          {describe_end(run), std::to_string(c.status)}) +
                     "\n";
    return v;
}
