// The demonstration: every program of the suite run once with the sample
// input of its case table (the first case), shown as it would look at a
// terminal, with the input typed after the prompt.
#include <cstdio>
#include <exception>

#include "cases.hpp"
#include "suite.hpp"
#include "transcript.hpp"

int main()
try {
    for (const ProgramCases& table : case_tables()) {
        const Case& sample = table.cases.front();
        RunResult run = run_program(table.program, sample.input);
        std::string prompt = sample.input.empty() ? "" : prompt_of(table.program);
        Transcript shown = transcript(prompt, sample.input, run.out, reads_input(table));
        if (!shown.typed.empty() && shown.typed.back() != '\n')
            shown.typed += '\n';

        std::printf("\n=== %s ===\n$ %s\n", table.program.c_str(), table.program.c_str());
        std::string text = shown.before + shown.typed + shown.after;
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (!text.empty() && text.back() != '\n')
            std::printf("\n");
        if (!run.exited() || run.status != 0) {
            std::fprintf(stderr, "%s: %s\n", table.program.c_str(), describe_end(run).c_str());
            return 1;
        }
    }
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 1;
}
