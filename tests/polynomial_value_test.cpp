// polynomial_value's last read, "%%", holds a console open until a
// non-blank character arrives or the input ends. These runs keep the pipe
// open for a while, as a terminal would, to see when the program ends.
#include <gtest/gtest.h>

#include <chrono>

#include "run_program.hpp"

namespace {

TEST(PolynomialValue, WaitsWhileTheInputStaysOpen)
{
    RunOptions options;
    options.hold_input_open = std::chrono::milliseconds(300);
    RunResult run = run_program("polynomial_value", "2 5\n", options);
    EXPECT_FALSE(run.ended_with_input_open) << "the program should still be waiting for input";
    ASSERT_TRUE(run.exited()) << describe_end(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, " Rezultat = 7\n");
}

TEST(PolynomialValue, EndsAtOnceOnAPercentSignAfterTheSecondNumber)
{
    RunOptions options;
    options.hold_input_open = std::chrono::seconds(20);
    RunResult run = run_program("polynomial_value", "2 5%", options);
    EXPECT_TRUE(run.ended_with_input_open) << "the percent sign should end the last read";
    ASSERT_TRUE(run.exited()) << describe_end(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, " Rezultat = 7\n");
}

TEST(PolynomialValue, EndsAtOnceOnALaterNonBlankCharacter)
{
    RunOptions options;
    options.hold_input_open = std::chrono::seconds(20);
    RunResult run = run_program("polynomial_value", "-3 0\n\n  x\n", options);
    EXPECT_TRUE(run.ended_with_input_open);
    ASSERT_TRUE(run.exited()) << describe_end(run);
    EXPECT_EQ(run.out, " Rezultat = 27\n");
}

}  // namespace
