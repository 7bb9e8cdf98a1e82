// polynomial_value's last read, "%%", holds a console open until a
// non-blank character arrives or the input ends. These runs keep the pipe
// open for a while after the input, as a terminal would, to see whether
// the program ends by itself meanwhile.
#include <gtest/gtest.h>

#include <chrono>

#include "named_rows.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

using std::chrono::milliseconds;

struct HeldOpen : rows::Named {
    const char* input;
    milliseconds held;     // how long the input stays open after it is written
    bool ends_while_open;  // whether the program must end meanwhile
    const char* output;
};

const HeldOpen held_open_cases[] = {
    // Only white space follows the numbers: the last read waits for more.
    {{"waits_after_line_end"}, "2 5\n", milliseconds(300), false, " Rezultat = 7\n"},
    // A percent sign right after the second number: consumed at once.
    {{"percent_sign_ends_it"}, "2 5%", milliseconds(4'000), true, " Rezultat = 7\n"},
    // Any non-blank character ends the read, although it does not match.
    {{"other_character_ends_it"}, "-3 0\n\n  x\n", milliseconds(4'000), true, " Rezultat = 27\n"},
};

class PolynomialValue : public testing::TestWithParam<HeldOpen> {};

TEST_P(PolynomialValue, LastReadWithInputHeldOpen)
{
    const HeldOpen& c = GetParam();
    RunOptions options;
    options.hold_input_open = c.held;
    RunResult run = run_program("polynomial_value", c.input, options);

    EXPECT_EQ(run.ended_with_input_open, c.ends_while_open)
        << (c.ends_while_open ? "the program kept waiting" : "the program did not wait");
    ASSERT_TRUE(run.exited()) << describe_end(run);
    EXPECT_EQ(run.status, 0);
    std::string difference = describe_difference(c.output, run.out);
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(polynomial_value, PolynomialValue, testing::ValuesIn(held_open_cases),
                         rows::name_of<HeldOpen>);

}  // namespace
