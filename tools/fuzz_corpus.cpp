// The two ends of a fuzzing campaign, over the case tables and the runner:
//
//   fuzz_corpus readers                lists the programs that read input
//   fuzz_corpus seeds PROGRAM DIR      writes the inputs of PROGRAM's table
//                                      into DIR, one file a case
//   fuzz_corpus replay PROGRAM FILE... runs PROGRAM of this build on each
//                                      file and checks the contract of a
//                                      reading program
//
// The contract: exit 0 with nothing on standard error, or exit 1 with
// only the prompt on standard output and one line on standard error, and
// never a signal. A run still going after a second holds a large number
// and runs a long loop: that is expected and only counted.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cases.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

int seeds(const ProgramCases& table, const std::string& dir)
{
    for (const Case& c : table.cases) {
        std::ofstream file(dir + "/" + c.name, std::ios::binary);
        file << c.input;
        if (!file)
            throw std::runtime_error("cannot write " + dir + "/" + c.name);
    }
    return 0;
}

int replay(const ProgramCases& table, int count, char** files)
{
    const std::string prompt = prompt_of(table.program);
    RunOptions options;
    options.timeout = std::chrono::seconds(1);
    int runs = 0;
    int long_loops = 0;
    int broken = 0;
    for (int i = 0; i < count; i++) {
        std::ifstream file(files[i], std::ios::binary);
        std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        RunResult run = run_program(table.program, input, options);
        runs++;
        if (run.timed_out) {
            long_loops++;
            continue;
        }
        std::string what = contract_broken(run, prompt);
        if (!what.empty()) {
            broken++;
            std::printf("BROKEN %s: %s\n  input: %s\n  standard output: %s\n  standard error: %s\n",
                        files[i], what.c_str(), visible(input.substr(0, 200)).c_str(),
                        visible(run.out.substr(0, 400)).c_str(), visible(run.err).c_str());
        }
    }
    std::printf("%s: %d inputs replayed, %d still running after 1 s (a long loop), %d broke the "
                "contract\n",
                table.program.c_str(), runs, long_loops, broken);
    return broken == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
try {
    std::string_view verb = argc > 1 ? argv[1] : "";
    if (verb == "readers" && argc == 2) {
        for (const ProgramCases& t : case_tables()) {
            if (reads_input(t))
                std::printf("%s\n", t.program.c_str());
        }
        return 0;
    }
    const ProgramCases* table = argc > 2 ? table_of(argv[2]) : nullptr;
    if (table != nullptr && verb == "seeds" && argc == 4)
        return seeds(*table, argv[3]);
    if (table != nullptr && verb == "replay")
        return replay(*table, argc - 3, argv + 3);
    std::fprintf(stderr,
                 "usage: fuzz_corpus readers | seeds PROGRAM DIR | replay PROGRAM FILE...\n");
    return 2;
} catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_corpus: %s\n", e.what());
    return 2;
}
