// Cases of the array exercises.
#include "cases.hpp"

namespace {
const std::string upit = "\n Upisi broj koji trazis u polju\n";
}  // namespace

std::vector<ProgramCases> array_cases()  // NOLINT(readability-function-size): data
{
    return {
        {"array_search",
         {
             {"found_55", "55\n", upit + " Nasao x[2] = 55\n"},
             {"first_element", "42\n", upit + " Nasao x[0] = 42\n"},
             {"last_element", "67\n", upit + " Nasao x[6] = 67\n"},
             {"middle_element", "94\n", upit + " Nasao x[3] = 94\n"},
             {"zero_missing", "0\n", upit + " U polju x nema elementa 0\n"},
             {"negated_element_missing", "-42\n", upit + " U polju x nema elementa -42\n"},
             {"missing_13", "13\n", upit + " U polju x nema elementa 13\n"},
             {"blanks_and_plus", "   +55\n", upit + " Nasao x[2] = 55\n"},
             {"rest_of_line_ignored", "18 i jos nesto\n", upit + " Nasao x[4] = 18\n"},
             {"empty_input", "", upit, failed_read},
             {"not_a_number", "broj\n", upit, failed_read},
         }},
        {"array_sort",
         {
             {"sorted", "",
              "\n Sortirano polje x:\n"
              " x[0] = 12\n"
              " x[1] = 18\n"
              " x[2] = 42\n"
              " x[3] = 44\n"
              " x[4] = 55\n"
              " x[5] = 67\n"
              " x[6] = 94\n"},
         }},
        {"array_minimum",
         {
             {"two_minima", "",
              "Najmanji clan niza = 0.800000\n"
              "Najmanji od srednja tri clana niza = 1.800000\n"},
         }},
    };
}
