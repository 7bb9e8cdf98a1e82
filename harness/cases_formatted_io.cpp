// Cases of the formatted input and output programs. The readers here
// print no prompt, so a failed read leaves the output empty.
#include "cases.hpp"

using namespace std::string_literals;

std::vector<ProgramCases> formatted_io_cases()  // NOLINT(readability-function-size): data
{
    return {
        {"greeting", {{"greeting", "", "Dobar dan.\n"}}},
        {"polynomial_value",
         {
             {"x_2_y_5", "2 5\n", " Rezultat = 7\n"},
             {"x_negative", "-3 0\n", " Rezultat = 27\n"},
             {"x_0", "0 7\n", " Rezultat = -7\n"},
             {"on_two_lines", "2\n5\n", " Rezultat = 7\n"},
             {"largest_without_wrap", "26754 0\n", " Rezultat = 2147329548\n"},
             {"wraps_to_negative", "26755 0\n", " Rezultat = -2147477221\n"},
             {"square_wraps_to_0", "65536 1\n", " Rezultat = -1\n"},
             {"minus_int_min_wraps", "0 -2147483648\n", " Rezultat = -2147483648\n"},
             {"percent_after_second", "2 5%\n", " Rezultat = 7\n"},
             {"other_text_after", "2 5 kraj\n", " Rezultat = 7\n"},
             {"empty_input", "", "", failed_read},
             {"one_number_only", "7\n", "", failed_read},
             {"not_a_number", "x 5\n", "", failed_read},
         }},
        {"printf_flags",
         {
             {"seventeen_rows", "",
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
             {"minus_3", "",
              "i(dec) = -3\n"
              "i(oct) = 37777777775\n"
              "i(hex) = fffffffd\n"
              "h(dec) = -3\n"
              "h(oct) = 177775\n"
              "h(hex) = fffd\n"},
         }},
        {"field_widths", {{"n_54321", "", "     54321,152061, d431\n"}}},
        {"string_precision",
         {
             {"seven_letters", "NATOUSA\n", " kratica = NATO\n drzava  = USA\n"},
             {"no_line_end", "NATOUSA", " kratica = NATO\n drzava  = USA\n"},
             {"line_end_taken", "NATO\nUSA\n", " kratica = NATO\n drzava  = \nUS\n"},
             {"blanks_stored", "  AB HR\n", " kratica =   AB\n drzava  =  HR\n"},
             // A CR is a character like any other; text-mode input on Windows
             // drops the CR of CR LF, so this case is not run there.
             {"cr_lf_taken", "NATO\r\nUSA\r\n", " kratica = NATO\n drzava  = \r\nU\n"},
             {"nul_ends_kratica", "NA\0OUSA\n"s, " kratica = NA\n drzava  = USA\n"},
             {"nul_ends_drzava", "NATOU\0A\n"s, " kratica = NATO\n drzava  = U\n"},
             {"empty_input", "", "", failed_read},
             {"three_characters", "NAT", "", failed_read},
             {"six_characters", "NATOUS", "", failed_read},
         }},
        {"char_array_print", {{"cern", "", "cern, er\n"}}},
        {"mixed_input",
         {
             {"written_together", "2.5k7\n", "x = 2.5, c = 'k', i = 7\n"},
             {"blank_as_character", "1.5 2\n", "x = 1.5, c = ' ', i = 2\n"},
             {"line_end_as_character", "3.25\n-4\n", "x = 3.25, c = '\n', i = -4\n"},
             {"g_exponent_form", "1234567a1\n", "x = 1.23457e+06, c = 'a', i = 1\n"},
             {"g_fixed_small", "0.0001b2\n", "x = 0.0001, c = 'b', i = 2\n"},
             {"g_exponent_small", "0.00001c3\n", "x = 1e-05, c = 'c', i = 3\n"},
             {"negative_integer_after_blanks", "-2e3x \n\t-15\n", "x = -2000, c = 'x', i = -15\n"},
             {"empty_input", "", "", failed_read},
             {"letter_after_blank", "2.5 k\n", "", failed_read},
             {"ends_after_number", "2.5", "", failed_read},
             {"no_number_first", "k7\n", "", failed_read},
         }},
    };
}
