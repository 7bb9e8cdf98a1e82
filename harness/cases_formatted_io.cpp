// Cases of the formatted input and output programs. The readers here
// print no prompt, so a failed read leaves the output empty.
#include "cases.hpp"

using namespace std::string_literals;

// The inputs with a NUL byte need the suffix s: it makes a std::string of the literal's full
// length, 8 bytes for "NA\0OUSA\n". Without it the text would be taken as a C string and end at
// the NUL, leaving "NA", and the case would test a short read instead. The letter after \0 is no
// octal digit, so the escape ends there; a digit from 0 to 7 in its place would become part of it.
// Cases that leave out the status expect 0, also where text is left unread after the last
// conversion.
std::vector<ProgramCases> formatted_io_cases()  // NOLINT(readability-function-size): data
{
    // 3 * 26754 * 26754 = 2147329548 is still below 2^31; 3 * 26755 * 26755 = 2147490075 is not,
    // and less 2^32 it gives -2147477221. 65536 * 65536 is 2^32, which leaves 0, so only -1
    // remains. As a short, -3 is 65536 - 3 = 65533, fffd or 177775. In line_end_taken, %3c stores
    // the line end, U and S, and the A stays unread. %g keeps six significant digits and turns to
    // exponent form when the exponent is below -4 or at least 6: 1234567 has 6, 0.0001 has -4,
    // 0.00001 has -5.
    return {
        {"greeting", {{"greeting", "the sample: one line, with its line end", "", "Dobar dan.\n"}}},
        {"polynomial_value",
         {
             {"x_2_y_5", "the sample: 3 * 2 * 2 - 5", "2 5\n", " Rezultat = 7\n"},
             {"x_negative", "a negative x: its square is positive", "-3 0\n", " Rezultat = 27\n"},
             {"x_0", "x = 0: only -y is left", "0 7\n", " Rezultat = -7\n"},
             {"on_two_lines", "\"%d%d\" reads the second number on the next line", "2\n5\n",
              " Rezultat = 7\n"},
             {"largest_without_wrap", "the largest x whose 3 * x * x fits in an int", "26754 0\n",
              " Rezultat = 2147329548\n"},
             {"wraps_to_negative", "x = 26755: 3 * x * x wraps modulo 2^32 to a negative int",
              "26755 0\n", " Rezultat = -2147477221\n"},
             {"square_wraps_to_0", "x = 65536: x * x wraps to 0", "65536 1\n", " Rezultat = -1\n"},
             {"minus_int_min_wraps", "-INT_MIN wraps to INT_MIN", "0 -2147483648\n",
              " Rezultat = -2147483648\n"},
             {"percent_after_second", "the last read \"%%\" takes the percent sign", "2 5%\n",
              " Rezultat = 7\n"},
             {"other_text_after", "other text after the numbers ends the last read", "2 5 kraj\n",
              " Rezultat = 7\n"},
             {"empty_input", read_fails("no input at all"), "", "", failed_read},
             {"one_number_only", read_fails("only one number"), "7\n", "", failed_read},
             {"not_a_number", read_fails("a letter for the first number"), "x 5\n", "",
              failed_read},
         }},
        {"printf_flags",
         {
             {"seventeen_rows", "the sample: every combination of the flags -, +, blank and 0", "",
              // Equal rows: 2 and 10; 3 and 7; 4 and 12; 5, 9, 13 and 17; 8 and 16; 11 and 15.
              ":12,-34:\n"
              ":        12,       -34:\n"
              ":12        ,-34       :\n"
              ":       +12,       -34:\n"
              ":+12       ,-34       :\n"
              ":0000000012,-000000034:\n"
              ":12        ,-34       :\n"
              ":+000000012,-000000034:\n"
              ":+12       ,-34       :\n"
              ":        12,       -34:\n"
              ": 12       ,-34       :\n"
              ":       +12,       -34:\n"
              ":+12       ,-34       :\n"
              ": 000000012,-000000034:\n"
              ": 12       ,-34       :\n"
              ":+000000012,-000000034:\n"
              ":+12       ,-34       :\n"},
         }},
        {"integer_bases",
         {
             {"minus_3", "the sample: -3 as a 32-bit and as a 16-bit pattern", "",
              "i(dec) = -3\n"
              "i(oct) = 37777777775\n"
              "i(hex) = fffffffd\n"
              "h(dec) = -3\n"
              "h(oct) = 177775\n"
              "h(hex) = fffd\n"},
         }},
        {"field_widths",
         {{"n_54321", "the sample: a width smaller than the digits never cuts them", "",
           "     54321,152061, d431\n"}}},
        {"string_precision",
         {
             {"seven_letters",
              "the sample: %4c takes four characters, %3c three, without a terminator", "NATOUSA\n",
              " kratica = NATO\n drzava  = USA\n"},
             {"no_line_end", "the input ends without a line end", "NATOUSA",
              " kratica = NATO\n drzava  = USA\n"},
             {"line_end_taken", "%3c takes a line end as a character", "NATO\nUSA\n",
              " kratica = NATO\n drzava  = \nUS\n"},
             {"blanks_stored", "%c skips no blanks: they are stored", "  AB HR\n",
              " kratica =   AB\n drzava  =  HR\n"},
             // A CR is a character like any other; text-mode input on Windows
             // drops the CR of CR LF, so this case is not run there.
             {"cr_lf_taken", "a CR is a character like any other", "NATO\r\nUSA\r\n",
              " kratica = NATO\n drzava  = \r\nU\n"},
             {"nul_ends_kratica", "a NUL byte in kratica: %.4s stops there", "NA\0OUSA\n"s,
              " kratica = NA\n drzava  = USA\n"},
             {"nul_ends_drzava", "a NUL byte in drzava: %.3s stops there", "NATOU\0A\n"s,
              " kratica = NATO\n drzava  = U\n"},
             {"empty_input", read_fails("no input at all"), "", "", failed_read},
             {"three_characters", read_fails("three characters, one short for kratica"), "NAT", "",
              failed_read},
             {"six_characters", read_fails("six characters, one short for drzava"), "NATOUS", "",
              failed_read},
         }},
        {"char_array_print",
         {{"cern", "the sample: a four-letter array without a terminator, printed with precisions",
           "", "cern, er\n"}}},
        {"mixed_input",
         {
             {"written_together", "the sample: a real, a letter and an integer written together",
              "2.5k7\n", "x = 2.5, c = 'k', i = 7\n"},
             {"blank_as_character", "%c takes the blank after the number", "1.5 2\n",
              "x = 1.5, c = ' ', i = 2\n"},
             {"line_end_as_character", "%c takes the line end after the number", "3.25\n-4\n",
              "x = 3.25, c = '\n', i = -4\n"},
             {"g_exponent_form", "%g prints 1234567 in exponent form", "1234567a1\n",
              "x = 1.23457e+06, c = 'a', i = 1\n"},
             {"g_fixed_small", "%g prints 0.0001 in fixed form", "0.0001b2\n",
              "x = 0.0001, c = 'b', i = 2\n"},
             {"g_exponent_small", "%g prints 0.00001 in exponent form", "0.00001c3\n",
              "x = 1e-05, c = 'c', i = 3\n"},
             {"negative_integer_after_blanks", "%d skips blanks and line ends before the integer",
              "-2e3x \n\t-15\n", "x = -2000, c = 'x', i = -15\n"},
             {"empty_input", read_fails("no input at all"), "", "", failed_read},
             {"letter_after_blank", read_fails("%c takes the blank, and %d finds a letter"),
              "2.5 k\n", "", failed_read},
             {"ends_after_number", read_fails("the input ends after the real"), "2.5", "",
              failed_read},
             {"no_number_first", read_fails("a letter where the real should be"), "k7\n", "",
              failed_read},
         }},
    };
}
