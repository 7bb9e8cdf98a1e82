/*
 * Joins the case tables of the four topics into one list and answers questions about it: which
 * table belongs to a program, whether that program reads input, how long a case may run. The list
 * of programs is cut out of one text, SUITE_PROGRAMS, apart from the tables. Each list is built on
 * the first call that needs it and then kept unchanged until the program ends, so callers share it
 * by reference and may keep pointers into it.
 */
#include "cases.hpp"

#include <algorithm>

const std::vector<ProgramCases>& case_tables()
{
    static const std::vector<ProgramCases> tables = [] {
        std::vector<ProgramCases> all;
        // The order here is the order of the result. The four functions must have the same
        // signature, or the type of part cannot be deduced.
        for (auto part : {integer_cases, array_cases, formatted_io_cases, arithmetic_cases}) {
            // part() returns a fresh vector that lives until the loop ends, so its tables can be
            // moved out instead of copied.
            for (auto& table : part())
                all.push_back(std::move(table));
        }
        return all;
    }();
    return tables;
}

const ProgramCases* table_of(std::string_view program)
{
    const auto& tables = case_tables();
    auto found = std::find_if(tables.begin(), tables.end(),
                              [program](const ProgramCases& t) { return t.program == program; });
    // The pointer leads into the static list, not into a copy, so it stays valid after the return.
    return found == tables.end() ? nullptr : &*found;
}

std::string read_fails(std::string_view why)
{
    return std::string(why) +
           ": the read fails, so the program prints nothing more, writes one line to standard "
           "error and ends with status 1 (return 1)";
}

bool reads_input(const ProgramCases& table)
{
    // A table whose cases all have empty input counts as one that reads nothing, so a reader needs
    // at least one case with input.
    return std::any_of(table.cases.begin(), table.cases.end(),
                       [](const Case& c) { return !c.input.empty(); });
}

std::chrono::seconds time_limit(const Case& c)
{
    return c.slow ? std::chrono::seconds(120) : std::chrono::seconds(5);
}

std::string ProgramSource::path() const
{
    return std::string(SUITE_SOURCE_DIR) + "/" + folder + "/" + name + ".cpp";
}

const std::vector<ProgramSource>& suite_programs()
{
    static const std::vector<ProgramSource> programs = [] {
        std::vector<ProgramSource> all;
        std::string_view list = SUITE_PROGRAMS;
        while (!list.empty()) {
            // Without a comma left, find gives npos and substr takes the whole rest: the last
            // entry.
            std::string_view entry = list.substr(0, list.find(','));
            // Drops the entry and its comma. The last entry has no comma, so size() + 1 would go
            // one past the end; min holds it at the end, and the loop stops.
            list.remove_prefix(std::min(entry.size() + 1, list.size()));
            std::size_t slash = entry.find('/');
            // For "arrays/array_sort" the slash is at 6: the folder is "arrays" and the name
            // starts at 7.
            all.push_back(
                {std::string(entry.substr(0, slash)), std::string(entry.substr(slash + 1))});
        }
        return all;
    }();
    return programs;
}

const std::vector<Topic>& topics()
{
    static const std::vector<Topic> all = {
        {"integers", "Integer exercises"},
        {"arrays", "Array exercises"},
        {"formatted_io", "Formatted input and output"},
        {"arithmetic", "Types, operators and arithmetic"},
    };
    return all;
}
