// The demonstration: every program of the suite run once with the sample
// input of its case table (the first case), shown as it would look at a
// terminal, with the input typed after the prompt.
#include <cstdio>
#include <exception>

#include "cases.hpp"
#include "run_program.hpp"

int main()
try {
    for (const ProgramCases& table : case_tables()) {
        const Case& sample = table.cases.front();
        RunResult run = run_program(table.program, sample.input);

        std::printf("\n=== %s ===\n$ %s\n", table.program.c_str(), table.program.c_str());
        std::string shown = run.out;
        if (!sample.input.empty()) {
            // What a program prints before it reads is what it prints when
            // there is nothing to read: there the typed input goes.
            std::string prompt = run_program(table.program, "").out;
            if (shown.compare(0, prompt.size(), prompt) == 0) {
                std::string typed = sample.input;
                if (typed.back() != '\n')
                    typed += '\n';
                shown.insert(prompt.size(), typed);
            }
        }
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        if (!shown.empty() && shown.back() != '\n')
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
