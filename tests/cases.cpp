/*
 * Joins the tables of four case sources into one list, built on the first call and shared
 * afterwards.
 */
#include "cases.hpp"

const std::vector<ProgramCases>& case_tables()
{
    static const std::vector<ProgramCases> tables = [] {
        std::vector<ProgramCases> all;
        for (auto part : {integer_cases, array_cases, formatted_io_cases, arithmetic_cases}) {
            for (auto& table : part())
                all.push_back(std::move(table));
        }
        return all;
    }();
    return tables;
}
