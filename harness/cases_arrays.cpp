// Cases of the array exercises.
#include "cases.hpp"

namespace {
// The prompt comes before the read, so a case whose read fails still expects it as its whole
// output. This string is built at run time during start-up, so array_cases must not be called from
// the initializer of a global in another source file, which may run earlier.
const std::string prompt = "\n Upisi broj koji trazis u polju\n";
}  // namespace

// A value that is not found is a normal result with status 0; only a failed read carries
// failed_read. The expected lines of array_search fix x[0] = 42, x[2] = 55, x[3] = 94, x[4] = 18
// and x[6] = 67, so a change to that array must be followed here. The case -42 would find x[0] if
// the sign were lost.
std::vector<ProgramCases> array_cases()  // NOLINT(readability-function-size): data
{
    // The tables of array_sort and array_minimum hold one case with empty input, so reads_input is
    // false for them. The empty input of array_search's empty_input does not have that effect,
    // because its other cases do give input.
    return {
        {"array_search",
         {
             {"found_55", "the sample: a value in the middle of the array", "55\n",
              prompt + " Nasao x[2] = 55\n"},
             {"first_element", "the first element, x[0]", "42\n", prompt + " Nasao x[0] = 42\n"},
             {"last_element", "the last element, x[6]", "67\n", prompt + " Nasao x[6] = 67\n"},
             {"middle_element", "the element at the middle index, x[3]", "94\n",
              prompt + " Nasao x[3] = 94\n"},
             {"zero_missing", "0 is not in the array", "0\n",
              prompt + " U polju x nema elementa 0\n"},
             {"negated_element_missing", "-42 is not in the array, 42 is", "-42\n",
              prompt + " U polju x nema elementa -42\n"},
             {"missing_13", "a value that is not in the array", "13\n",
              prompt + " U polju x nema elementa 13\n"},
             {"blanks_and_plus", "%d skips leading blanks and takes a '+'", "   +55\n",
              prompt + " Nasao x[2] = 55\n"},
             {"rest_of_line_ignored",
              "the read stops after the number: the rest of the line is left", "18 i jos nesto\n",
              prompt + " Nasao x[4] = 18\n"},
             {"empty_input", read_fails("no input at all"), "", prompt, failed_read},
             {"not_a_number", read_fails("a word instead of a number"), "broj\n", prompt,
              failed_read},
         }},
        {"array_sort",
         {
             {"sorted", "the sample: the array sorted ascending, one element a line", "",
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
             {"two_minima",
              "the sample: the smallest element, and the smallest of the middle three", "",
              "Najmanji clan niza = 0.800000\n"
              "Najmanji od srednja tri clana niza = 1.800000\n"},
         }},
    };
}
