// The two routines of the suite tested on their own: print_triplet on the
// values that float_parameters never shows, and truncated_product on
// arguments other than main's 2. Each program's source is compiled in here
// with its main renamed, so that the routines are the very same code.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

// Calls routines of two programs directly, without starting either program. triplet_of points
// descriptor 1 at a temporary file while print_triplet writes, then returns the text, which the
// parameterised test compares with a table of bit patterns and expected output; truncated_product
// is checked by its return value alone. Descriptor 1 belongs to the whole process, so nothing else
// may write to standard output during a capture.
#define main float_parameters_main
#include "../arithmetic/float_parameters/float_parameters.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main
// Both sources land in one translation unit, so each main needs a name of its own.
#define main function_argument_main
#include "../arithmetic/function_argument/function_argument.cpp"  // NOLINT(bugprone-suspicious-include)
#undef main

#include <gtest/gtest.h>

#include "named_rows.hpp"
#include "visible_text.hpp"

namespace {

// What print_triplet writes for the float with the given bit pattern.
std::string triplet_of(std::uint32_t pattern)
{
    // Text still buffered from earlier output would otherwise end up in the capture.
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    // Keeps the real standard output open under another number, to be put back afterwards.
    int saved = ::dup(1);
    ::dup2(fileno(capture), 1);
    print_triplet(std::bit_cast<float>(pattern));
    // Must come before descriptor 1 is restored: text still in the buffer would go to the real
    // output and be missing from the capture.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);

    std::string text;
    // The duplicated descriptor shares its file offset with capture, so after the writing the
    // offset stands at the end of the text.
    std::rewind(capture);
    int ch = 0;
    while ((ch = std::fgetc(capture)) != EOF)
        text += static_cast<char>(ch);
    std::fclose(capture);
    return text;
}

struct TripletCase : rows::Named {
    // Bits rather than a float literal, since a literal cannot choose the fraction bits of a NaN.
    std::uint32_t pattern;
    const char* output;
};

class PrintTriplet : public testing::TestWithParam<TripletCase> {};

TEST_P(PrintTriplet, ShowsValueTripletAndBits)
{
    std::string difference = describe_difference(GetParam().output, triplet_of(GetParam().pattern));
    EXPECT_TRUE(difference.empty()) << difference;
}

// The bracketed number is the exponent field and the one before it is that field minus 127:
// 0x34000000 has field 104, hence -23. With field 0 the significand has no leading one, so
// 0x00200000 shows 2^21 / 2^23 = 0.25.
const TripletCase triplet_cases[] = {
    {{"one"},
     0x3F800000,
     "\n"
     "   Broj (float) =  1.00000000e+00\n"
     "   Triplet = ( 0,    0 [127],  1.00000000e+00 )\n"
     "    0 01111111   0000000 00000000 00000000\n"},
    {{"plus_zero"},
     0x00000000,
     "\n"
     "   Broj (float) =  0.00000000e+00\n"
     "   Triplet = ( 0, -127 [  0],  0.00000000e+00 )\n"
     "    0 00000000   0000000 00000000 00000000\n"},
    {{"minus_zero"},
     0x80000000,
     "\n"
     "   Broj (float) = -0.00000000e+00\n"
     "   Triplet = ( 1, -127 [  0],  0.00000000e+00 )\n"
     "    1 00000000   0000000 00000000 00000000\n"},
    {{"two_to_minus_23"},
     0x34000000,
     "\n"
     "   Broj (float) =  1.19209290e-07\n"
     "   Triplet = ( 0,  -23 [104],  1.00000000e+00 )\n"
     "    0 01101000   0000000 00000000 00000000\n"},
    {{"smallest_subnormal"},
     0x00000001,
     "\n"
     "   Broj (float) =  1.40129846e-45\n"
     "   Triplet = ( 0, -127 [  0],  1.19209290e-07 )\n"
     "    0 00000000   0000000 00000000 00000001\n"},
    {{"subnormal_quarter"},
     0x00200000,
     "\n"
     "   Broj (float) =  2.93873588e-39\n"
     "   Triplet = ( 0, -127 [  0],  2.50000000e-01 )\n"
     "    0 00000000   0100000 00000000 00000000\n"},
    {{"largest_finite"},
     0x7F7FFFFF,
     "\n"
     "   Broj (float) =  3.40282347e+38\n"
     "   Triplet = ( 0,  127 [254],  1.99999988e+00 )\n"
     "    0 11111110   1111111 11111111 11111111\n"},
    {{"negative_largest_finite"},
     0xFF7FFFFF,
     "\n"
     "   Broj (float) = -3.40282347e+38\n"
     "   Triplet = ( 1,  127 [254],  1.99999988e+00 )\n"
     "    1 11111110   1111111 11111111 11111111\n"},
    {{"plus_infinity"},
     0x7F800000,
     "\n"
     "   Broj (float) = +Inf\n"
     "   Triplet = ( 0,  128 [255],  1.00000000e+00 )\n"
     "    0 11111111   0000000 00000000 00000000\n"},
    {{"minus_infinity"},
     0xFF800000,
     "\n"
     "   Broj (float) = -Inf\n"
     "   Triplet = ( 1,  128 [255],  1.00000000e+00 )\n"
     "    1 11111111   0000000 00000000 00000000\n"},
    {{"quiet_nan"},
     0x7FC00000,
     "\n"
     "   Broj (float) = NaN\n"
     "   Triplet = ( 0,  128 [255],  1.50000000e+00 )\n"
     "    0 11111111   1000000 00000000 00000000\n"},
    {{"nan_lowest_bit"},
     0xFF800001,
     "\n"
     "   Broj (float) = NaN\n"
     "   Triplet = ( 1,  128 [255],  1.00000012e+00 )\n"
     "    1 11111111   0000000 00000000 00000001\n"},
};

INSTANTIATE_TEST_SUITE_P(float_parameters, PrintTriplet, testing::ValuesIn(triplet_cases),
                         rows::name_of<TripletCase>);

TEST(function_argument_TruncatedProduct, CutsTheArgumentAndTheProduct)
{
    EXPECT_EQ(truncated_product(2.0), 4);
    EXPECT_EQ(truncated_product(2.5), 5);
    // 2 * 2.9 = 5.8 is cut to 5; an uncut argument would give 8 (from 8.41), and cutting both
    // factors 4.
    EXPECT_EQ(truncated_product(2.9), 5);
    EXPECT_EQ(truncated_product(0.5), 0);
    // The cut goes towards zero: -2 * -2.5 = 5, while rounding down to -3 would give 7 (from 7.5).
    EXPECT_EQ(truncated_product(-2.5), 5);
    EXPECT_EQ(truncated_product(-2.0), 4);
}

}  // namespace
