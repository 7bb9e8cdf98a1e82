// The speed of the long runs, beside the raw cost of their loops' core
// operation on this machine.
//
// Each program runs as a whole process at its largest input, several
// times, and so does the same program on an input that makes its loop run
// at most once; the difference of their processor times (the lower
// quartiles) is the time of the loop. Its time per loop step (the step counts are those of the
// programs' own loops) is set beside the cost of one step of a bare loop
// of the same operation, measured here by Google Benchmark (the shortest
// of nine repetitions) and built with the same flags. Last, the start-up
// of greeting is compared with that of a C program that calls printf once,
// by instructions counted under valgrind --tool=callgrind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "suite.hpp"

namespace {

constexpr int largest = 2147483647;

// Raw loops. Each iteration runs a known number of steps.

// 32-bit remainders of the largest int by divisors spread over 1 .. n, as in
// the loops up to n: eight blocks of divisors, around n/16, 3n/16, ..., 15n/16,
// since on some processors a division takes longer the larger its quotient.
constexpr int block = 1 << 18;
constexpr double spread_steps = 8.0 * block;

void remainders_spread(benchmark::State& state)
{
    int n = largest;
    benchmark::DoNotOptimize(n);
    int count = 0;
    for (auto _ : state) {
        for (int b = 0; b < 8; b++) {
            int first = static_cast<int>(static_cast<long long>(n) * (2 * b + 1) / 16);
            for (int d = first; d < first + block; d++) {
                if (n % d == 0)
                    count++;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}

// Remainders of the largest int by 2 .. 46340: the loops up to the square root.
constexpr int root = 46340;

void remainders_up_to_root(benchmark::State& state)
{
    int n = largest;
    benchmark::DoNotOptimize(n);
    int count = 0;
    for (auto _ : state) {
        for (int k = 2; k <= root; k++) {
            if (n % k == 0)
                count++;
        }
        benchmark::DoNotOptimize(count);
    }
}

// Subtractions of a from b while b is the larger, as in the common measure
// of 1 and a large b. The empty asm statement makes b opaque to the
// compiler, which could otherwise replace the loop by a division.
constexpr unsigned subtraction_steps = 1U << 22;

void subtractions(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned a = 1;
        unsigned b = 1 + subtraction_steps;
        benchmark::DoNotOptimize(a);
        while (b > a) {
            b = b - a;
            asm volatile("" : "+r"(b));
        }
        benchmark::DoNotOptimize(b);
    }
}

// Collects the shortest time of one iteration of each raw loop, in ns.
class Minima : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, double> ns;

    bool ReportContext(const Context& /*context*/) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                ns[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};

double shortest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The value a quarter of the way up: on a shared machine, other work slows
// some runs down and none up, so the lower part of the sample is the
// steadier one.
double lower_quartile(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 4];
}

// The processor time of a whole run of the program, in seconds. The kernel
// adds it up exactly as the process runs, so unlike the wall time it does
// not grow while the process waits for a processor that others are using.
double cpu_seconds_of(const char* program, const char* input)
{
    RunResult run = run_program(program, input);
    if (!run.exited() || run.status != 0) {
        std::fprintf(stderr, "%s: %s\n", program, describe_end(run).c_str());
        std::exit(1);
    }
    return run.cpu_seconds;
}

// The time of the program's loop, in seconds: the lower quartile of the
// processor times of whole runs, less that of runs of the same program on
// an input that makes its loop run at most once (start-up, libraries, the
// read and the print cost the same in both); the two are run in turn.
double loop_seconds(const char* program, const char* input, const char* baseline_input,
                    int repetitions)
{
    std::vector<double> whole;
    std::vector<double> baseline;
    for (int i = 0; i < repetitions; i++) {
        whole.push_back(cpu_seconds_of(program, input));
        baseline.push_back(cpu_seconds_of(program, baseline_input));
    }
    return lower_quartile(whole) - lower_quartile(baseline);
}

// Instructions executed by the command under callgrind, or -1.
long long instructions(const std::string& path)
{
    RunResult run =
        run_command({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path}, "");
    std::size_t at = run.err.find("Collected : ");
    if (!run.exited() || run.status != 0 || at == std::string::npos)
        return -1;
    return std::atoll(run.err.c_str() + at + 12);
}

struct LongRun {
    const char* program;
    const char* input;
    const char* baseline_input;  // the same program with at most one loop step
    double steps;                // the loop steps of the program's own loop
    const char* operation;       // the raw loop it is set beside
    double raw_steps;            // the steps of one iteration of that raw loop
    int repetitions;
};

}  // namespace

int main(int argc, char** argv)
{
    struct RawLoop {
        const char* name;
        void (*loop)(benchmark::State&);
    };
    for (RawLoop raw_loop : {RawLoop{"remainders_spread", remainders_spread},
                             RawLoop{"remainders_up_to_root", remainders_up_to_root},
                             RawLoop{"subtractions", subtractions}}) {
        benchmark::RegisterBenchmark(raw_loop.name, raw_loop.loop)
            ->Repetitions(9)
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return shortest(v); })
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    std::printf("Measuring the raw loops ...\n");
    std::fflush(stdout);
    Minima raw;
    benchmark::RunSpecifiedBenchmarks(&raw);

    const LongRun runs[] = {
        {"prime_by_divisors", "2147483647", "1", 2147483647.0, "remainders_spread", spread_steps,
         9},
        {"prime_factors", "2147483647", "1", 2147483646.0, "remainders_spread", spread_steps, 9},
        {"distinct_prime_factors", "2147483647", "4", 46339.0, "remainders_up_to_root", root - 1.0,
         401},
        {"prime_by_trial", "2147483647", "9", 23169.0, "remainders_up_to_root", root - 1.0, 401},
        {"common_measure", "1 2147483647", "1 1", 2147483646.0, "subtractions", subtraction_steps,
         9},
    };

    std::printf("Timing the programs (whole processes, processor time) ...\n");
    std::fflush(stdout);

    std::printf("\n%-24s %-14s %13s %12s %9s   %-22s %9s %7s\n", "program", "input", "loop time",
                "loop steps", "ns/step", "raw loop", "ns/step", "ratio");
    for (const LongRun& r : runs) {
        double seconds = loop_seconds(r.program, r.input, r.baseline_input, r.repetitions);
        double ns_per_step = seconds * 1e9 / r.steps;
        double raw_ns_per_step = raw.ns[r.operation] / r.raw_steps;
        std::printf("%-24s %-14s %11.6f s %12.0f %9.3f   %-22s %9.3f %7.2f\n", r.program, r.input,
                    seconds, r.steps, ns_per_step, r.operation, raw_ns_per_step,
                    ns_per_step / raw_ns_per_step);
    }
    std::printf("\nloop time: the processor time of whole runs less that of runs of the same\n"
                "program on 1, 4, 9 or 1 1, where its loop makes at most one step (lower\n"
                "quartiles of 9 runs each, of 401 for the loops up to the square root)\n");

    long long greeting = instructions(program_path("greeting"));
    long long c_program = instructions(PRINTF_ONCE);
    if (greeting < 0 || c_program < 0) {
        std::printf("\nstart-up instructions: valgrind is not available\n");
    } else {
        std::printf("\nstart-up instructions under callgrind: greeting %lld, C printf once %lld, "
                    "ratio %.4f\n",
                    greeting, c_program,
                    static_cast<double>(greeting) / static_cast<double>(c_program));
    }
    return 0;
}
