// Prints the case tables as JSON, for the tests written in Python: a list
// of {program, source, cases: [{name, checks, input, output, status, slow}]}.
// Bytes that are not UTF-8 are replaced; no table has any.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

#include "cases.hpp"

int main()
try {
    nlohmann::json tables = nlohmann::json::array();
    for (const ProgramSource& program : suite_programs()) {
        nlohmann::json cases = nlohmann::json::array();
        for (const Case& c : table_of(program.name)->cases) {
            cases.push_back({{"name", c.name},
                             {"checks", c.checks},
                             {"input", c.input},
                             {"output", c.output},
                             {"status", c.status},
                             {"slow", c.slow}});
        }
        tables.push_back({{"program", program.name}, {"source", program.path()}, {"cases", cases}});
    }
    std::string text = tables.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "tables_json: %s\n", e.what());
    return 1;
}
