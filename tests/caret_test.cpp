// The caret of a difference stands under the first byte that differs, in
// the actual line as shown: at the start, in the middle and at the end of
// a line too long to be shown whole, and after bytes that are shown wider
// (a tab, a control byte) or narrower (a byte of UTF-8) than one column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "named_rows.hpp"
#include "visible_text.hpp"

namespace {

struct Place : rows::Named {
    std::string expected;
    std::string actual;  // the first difference is its only 'X'
};

// The code points of a line of UTF-8, each as its text.
std::vector<std::string> code_points(const std::string& line)
{
    std::vector<std::string> points;
    for (std::size_t i = 0; i < line.size();) {
        auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        points.push_back(line.substr(i, length));
        i += length;
    }
    return points;
}

// What stands above the caret: the shown line before the caret's line.
std::string under_the_caret(const std::string& difference)
{
    std::istringstream lines(difference);
    std::string previous;
    for (std::string line; std::getline(lines, line); previous = line) {
        std::size_t caret = line.find('^');
        if (caret == std::string::npos || line.find_first_not_of(' ') != caret)
            continue;
        std::vector<std::string> shown = code_points(previous);
        return caret < shown.size() ? shown[caret] : "(past the end of the shown line)";
    }
    return "(no caret)";
}

const std::string long_line(300, 'a');

std::string with_x_at(std::string line, std::size_t at)
{
    line[at] = 'X';
    return line;
}

// clang-format off
const Place places[] = {
    {{"first_column_of_a_long_line"}, long_line + "\n", with_x_at(long_line, 0) + "\n"},
    {{"middle_of_a_long_line"}, long_line + "\n", with_x_at(long_line, 150) + "\n"},
    {{"last_column_of_a_long_line"}, long_line + "\n", with_x_at(long_line, 299) + "\n"},
    {{"just_past_the_window_of_a_long_line"}, long_line + "\n", with_x_at(long_line, 61) + "\n"},
    {{"second_line"}, "prvi\ndrugi\n", "prvi\ndrXgi\n"},
    {{"after_tabs"}, "\t\ta\tb\n", "\t\ta\tX\n"},
    {{"after_a_control_byte"}, "\x01\x02 ab\n", "\x01\x02 aX\n"},
    {{"after_letters_of_utf8"}, "\xc4\x8d\xc4\x87 ab\n", "\xc4\x8d\xc4\x87 aX\n"},
    {{"tabs_in_a_long_line"}, std::string(100, '\t') + long_line + "\n",
     std::string(100, '\t') + with_x_at(long_line, 120) + "\n"},
};
// clang-format on

class Caret : public testing::TestWithParam<Place> {};

TEST_P(Caret, StandsUnderTheFirstDifference)
{
    std::string difference = describe_difference(GetParam().expected, GetParam().actual);
    EXPECT_EQ(under_the_caret(difference), "X") << difference;
}

INSTANTIATE_TEST_SUITE_P(Rows, Caret, testing::ValuesIn(places), rows::name_of<Place>);

}  // namespace
