// Rows of a parameterised test that carry their own name: the name is the
// test's name (Versions/Check.GivesTheVerdict/crash) and what a failure
// prints for the row. A row type derives from rows::Named, and its rows
// begin with the name in braces: {{"crash"}, ...}.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace rows {

struct Named {
    std::string name;  // letters, digits and '_' only
};

// Found by argument-dependent lookup, and preferred to GoogleTest's own
// printer for every row type, since it is the more constrained template.
template <std::derived_from<Named> Row> void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

template <std::derived_from<Named> Row> std::string name_of(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

}  // namespace rows
