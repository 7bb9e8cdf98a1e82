#include "runs.hpp"

#include <stdexcept>

#include "suite.hpp"
#include "templates.hpp"
#include "transcript.hpp"
#include "verdict.hpp"
#include "words.hpp"

namespace {

// One run of a case, which must pass it. The sample stands open; the
// others are folded under what they check.
std::string run_html(const ProgramCases& table, const Case& c, const std::string& prompt,
                     bool reads, bool sample)
{
    RunOptions options;
    options.timeout = time_limit(c);
    RunResult run = run_program(table.program, c.input, options);
    Verdict verdict = judge(c, run);
    if (!verdict.passed) {
        throw std::runtime_error(table.program + ", case " + c.name + ": " + verdict.summary +
                                 "\n" + verdict.details);
    }
    Transcript shown = transcript(prompt, c.input, run.out, reads);
    return fill("run",
                {{{"case", c.name},
                  {"checks", std::string(tr(c.checks))},
                  {"transcript", transcript_html(table.program, shown, run.status, run.err)}},
                 {{"sample", sample}},
                 {}});
}

}  // namespace

std::string runs_html(const ProgramCases& table, const std::string& prompt, bool reads)
{
    std::string html;
    // The first case that is not slow is the sample; the flag is cleared only after a case has
    // been shown, so slow cases ahead of it do not use it up.
    bool sample = true;
    for (const Case& c : table.cases) {
        if (c.slow)
            continue;
        html += run_html(table, c, prompt, reads, sample);
        sample = false;
    }
    return html;
}
