/*
 * Answers questions about the case tables held by the shared course, which the first call to
 * course() loads.
 */
#include "cases.hpp"

#include <algorithm>

#include "course.hpp"

const std::vector<ProgramCases>& case_tables()
{
    return course().exercises;
}

const ProgramCases* table_of(std::string_view program)
{
    const auto& tables = case_tables();
    auto found = std::find_if(tables.begin(), tables.end(),
                              [program](const ProgramCases& t) { return t.program == program; });
    // The pointer leads into the course's own vector, so the caller must not free it.
    return found == tables.end() ? nullptr : &*found;
}

bool reads_input(const ProgramCases& table)
{
    return std::any_of(table.cases.begin(), table.cases.end(),
                       [](const Case& c) { return !c.input.empty(); });
}

std::chrono::seconds time_limit(const Case& c)
{
    return c.slow ? std::chrono::seconds(120) : std::chrono::seconds(5);
}
