// Prints the case tables as JSON, for the tests written in Python: a list
// of {program, source, prompt, student_flags, cases: [{name, checks, input,
// output, status, slow, transcript}]}, where student_flags are those a
// version of it is compiled with (as check and the page compile it), and a
// case's transcript is how a passing run of it looks at a terminal:
// {before, typed, end_of_input, after}.
// Bytes that are not UTF-8 are replaced; no table has any.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

#include "cases.hpp"
#include "student_build.hpp"
#include "suite.hpp"
#include "transcript.hpp"

int main()
try {
    nlohmann::json tables = nlohmann::json::array();
    for (const ProgramSource& program : suite_programs()) {
        const ProgramCases& table = *table_of(program.name);
        const bool reads = reads_input(table);
        const std::string prompt = reads ? prompt_of(program.name) : "";
        nlohmann::json cases = nlohmann::json::array();
        for (const Case& c : table.cases) {
            Transcript shown = transcript(prompt, c.input, c.output, reads);
            cases.push_back({{"name", c.name},
                             {"checks", c.checks},
                             {"input", c.input},
                             {"output", c.output},
                             {"status", c.status},
                             {"slow", c.slow},
                             {"transcript",
                              {{"before", shown.before},
                               {"typed", shown.typed},
                               {"end_of_input", shown.end_of_input},
                               {"after", shown.after}}}});
        }
        tables.push_back({{"program", program.name},
                          {"topic", program.folder},
                          {"source", program.path()},
                          {"prompt", prompt},
                          {"student_flags", student_flags(false)},
                          {"cases", cases}});
    }
    std::string text = tables.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "tables_json: %s\n", e.what());
    return 1;
}
