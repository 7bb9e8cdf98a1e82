#include "cases.hpp"

const std::vector<ProgramCases>& case_tables()
{
    static const std::vector<ProgramCases> tables = [] {
        std::vector<ProgramCases> all;
        for (auto part : {integer_cases}) {
            for (auto& table : part())
                all.push_back(std::move(table));
        }
        return all;
    }();
    return tables;
}
