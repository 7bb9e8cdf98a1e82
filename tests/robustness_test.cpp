// Every program that reads, given a few hundred seeded random inputs:
// printable and binary bytes, empty input, very long input, numbers far
// outside the 32-bit range. Each run must end soon, never by a signal,
// with status 0 or 1, and when it returns 1 it has printed nothing after
// its prompt and one line on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cases.hpp"
#include "named_rows.hpp"
#include "suite.hpp"
#include "visible_text.hpp"

namespace {

// The readers, from the tables. Those that loop as many times as the
// number read are given no number that would keep them busy for seconds
// (see fast_enough).
struct Reader : rows::Named {
    bool linear;
};

std::vector<Reader> readers()
{
    const std::string_view linear[] = {"prime_by_divisors", "prime_factors", "common_measure"};
    std::vector<Reader> all;
    for (const ProgramCases& table : case_tables()) {
        if (reads_input(table))
            all.push_back(
                {{table.program}, std::ranges::find(linear, table.program) != std::end(linear)});
    }
    return all;
}

std::string random_text(std::mt19937& rng, std::size_t length, int lowest, int highest)
{
    std::uniform_int_distribution<int> byte(lowest, highest);
    std::string text;
    for (std::size_t i = 0; i < length; i++)
        text += static_cast<char>(byte(rng));
    return text;
}

std::string random_input(std::mt19937& rng)
{
    static const char* const tokens[] = {
        "0",
        "-0",
        "1",
        "-1",
        "+7",
        "2147483647",
        "-2147483648",
        "2147483648",
        "4294967295",
        "4294967296",
        "-4294967296",
        "12",
        "x",
        "%",
        "%%",
        "2.5",
        "-2e3",
        "1e400",
        "nan",
        "inf",
        "0x1p3",
        " ",
        "\n",
        "\t",
        "k",
        "\r\n",
        "+-3",
        "99999999999999999999999",
        "-123456789012345678901234567890",
    };
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_int_distribution<std::size_t> short_length(0, 40);
    switch (kind(rng)) {
    case 0:
        return "";
    case 1:
        return random_text(rng, short_length(rng), ' ', '~');
    case 2:
        return random_text(rng, short_length(rng), 0, 255);
    case 3: {  // a number far outside the 32-bit range
        std::string sign = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? "" : "-";
        return sign + "9" + random_text(rng, 20 + short_length(rng), '0', '9') + "\n";
    }
    case 4: {  // very long input
        std::uniform_int_distribution<int> what(0, 2);
        int w = what(rng);
        if (w == 0)
            return std::string(100'000, '7');
        if (w == 1)
            return std::string(100'000, ' ') + "5\n";
        return random_text(rng, 100'000, 0, 255);
    }
    default: {  // a few tokens, as a user might type them
        std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
        std::string text;
        for (std::size_t i = std::uniform_int_distribution<std::size_t>(1, 6)(rng); i > 0; i--)
            text += std::string(tokens[pick(rng)]) + (pick(rng) % 2 == 0 ? " " : "");
        return text;
    }
    }
}

// A linear program must not be handed a number that keeps it busy for
// seconds. scanf converts a run of 20 or more significant digits to the
// extreme of long, which becomes -1 or 0 as an int; runs of 7 to 19
// significant digits could give any int, so they are left out.
bool fast_enough(const std::string& input)
{
    std::size_t i = 0;
    while (i < input.size()) {
        if (input[i] < '0' || input[i] > '9') {
            i++;
            continue;
        }
        while (i < input.size() && input[i] == '0')
            i++;
        std::size_t digits = 0;
        while (i < input.size() && input[i] >= '0' && input[i] <= '9') {
            digits++;
            i++;
        }
        if (digits >= 7 && digits <= 19)
            return false;
    }
    return true;
}

class Robustness : public testing::TestWithParam<Reader> {};

TEST_P(Robustness, SeededRandomInputs)
{
    const Reader& reader = GetParam();
    RunResult empty = run_program(reader.name, "");
    ASSERT_EQ(empty.status, 1) << "empty input must be a failed read";
    const std::string prompt = empty.out;

    std::mt19937 rng(2026);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same inputs every run
    int failures = 0;
    for (int i = 0; i < 200 && failures < 5; i++) {
        std::string input = random_input(rng);
        if (reader.linear && !fast_enough(input))
            continue;
        RunResult run = run_program(reader.name, input);
        std::string shown = input.size() > 200 ? input.substr(0, 200) + "..." : input;

        std::string broken = contract_broken(run, prompt);
        if (!broken.empty()) {
            failures++;
            ADD_FAILURE() << "input " << i << " (" << input.size() << " bytes):\n"
                          << visible(shown) << "\n"
                          << broken << "; " << describe_end(run) << "\nstandard output:\n"
                          << visible(run.out) << "\nstandard error:\n"
                          << visible(run.err);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, Robustness, testing::ValuesIn(readers()), rows::name_of<Reader>);

}  // namespace
