// Programs that answer the same question in different ways must agree:
// the two prime tests on every n of a range and on seeded larger values,
// and prime_factors with distinct_prime_factors and prime_by_trial.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "suite.hpp"
#include "visible_text.hpp"

namespace {

// The standard output of a quick program given n, which must end well.
// A run that does not ends the whole test at once: a program that hangs
// must not be waited for a thousand times.
std::string output_for(const char* program, long long n)
{
    RunOptions options;
    options.timeout = std::chrono::seconds(2);  // each run takes milliseconds
    RunResult run = run_program(program, std::to_string(n) + "\n", options);
    if (!run.exited() || run.status != 0) {
        throw std::runtime_error(std::string(program) + " with " + std::to_string(n) + ": " +
                                 describe_end(run) + "; standard output so far:\n" +
                                 visible(run.out));
    }
    return run.out;
}

void expect_prime_tests_agree(const std::vector<long long>& values)
{
    int disagreements = 0;
    for (long long n : values) {
        std::string by_divisors = output_for("prime_by_divisors", n);
        std::string by_trial = output_for("prime_by_trial", n);
        if (by_divisors != by_trial && ++disagreements <= 5) {
            ADD_FAILURE() << "n = " << n << ": prime_by_divisors and prime_by_trial differ\n"
                          << describe_difference(by_divisors, by_trial);
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// Every n from -50 to 2000, in slices that CTest can run side by side.
class PrimeTestsAgreeOnEveryN : public testing::TestWithParam<long long> {};

TEST_P(PrimeTestsAgreeOnEveryN, From)
{
    std::vector<long long> values;
    for (long long n = GetParam(); n < GetParam() + 257 && n <= 2000; n++)
        values.push_back(n);
    expect_prime_tests_agree(values);
}

INSTANTIATE_TEST_SUITE_P(MinusFiftyTo2000, PrimeTestsAgreeOnEveryN,
                         testing::Range(-50LL, 2001LL, 257LL),
                         [](const testing::TestParamInfo<long long>& info) {
                             return "n_" + std::to_string(info.index);
                         });

TEST(PrimeTestsAgree, OnSeededValuesUpTo10Million)
{
    std::mt19937 rng(20261216);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same values every run
    std::uniform_int_distribution<long long> up_to_10_million(2001, 10'000'000);
    std::vector<long long> values;
    values.reserve(200);
    for (int i = 0; i < 200; i++)
        values.push_back(up_to_10_million(rng));
    expect_prime_tests_agree(values);
}

// The numbers after the last ':' of the output.
std::vector<long long> numbers_after_colon(const std::string& out)
{
    std::istringstream rest(out.substr(out.rfind(':') + 1));
    std::vector<long long> numbers;
    long long x = 0;
    while (rest >> x)
        numbers.push_back(x);
    return numbers;
}

// The last number of the output.
long long last_number(const std::string& out)
{
    std::size_t end = out.find_last_of("0123456789");
    std::size_t start = out.find_last_not_of("0123456789", end);
    return std::atoll(out.c_str() + start + 1);
}

TEST(FactorProgramsAgree, OnSeededValues)
{
    std::mt19937 rng(16122026);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same values every run
    std::uniform_int_distribution<long long> sample(-20, 200'000);
    std::map<long long, bool> prime_by_trial;  // the answers asked so far

    for (int i = 0; i < 300; i++) {
        long long n = sample(rng);
        std::vector<long long> factors = numbers_after_colon(output_for("prime_factors", n));
        long long count = last_number(output_for("distinct_prime_factors", n));

        EXPECT_EQ(static_cast<long long>(factors.size()), count)
            << "n = " << n << ": prime_factors lists " << factors.size()
            << " primes, distinct_prime_factors counts " << count;
        for (std::size_t k = 0; k < factors.size(); k++) {
            long long p = factors[k];
            EXPECT_TRUE(p >= 2 && n % p == 0) << "n = " << n << ": " << p << " is no factor";
            if (k > 0) {
                EXPECT_LT(factors[k - 1], p) << "n = " << n << ": factors out of order";
            }
            auto known = prime_by_trial.find(p);
            if (known == prime_by_trial.end()) {
                bool prime = output_for("prime_by_trial", p).find(" je prost") != std::string::npos;
                known = prime_by_trial.emplace(p, prime).first;
            }
            EXPECT_TRUE(known->second)
                << "n = " << n << ": prime_by_trial says " << p << " is not prime";
        }
    }
}

}  // namespace
