// What one run of a version being checked may use: check's, grade's and
// the page's limits, stated once, each with its unit. check --help and
// grade --help show these defaults; the sandbox (sandbox.hpp) takes its
// own from here; the gallery's pages get them from the judge.
#pragma once

#include <cstddef>

struct CaseLimits {
    double seconds = 3;                               // a quick case's time, on the clock
    std::size_t output_bytes = std::size_t{1} << 20;  // written to each stream, at most
    std::size_t memory_megabytes = 256;               // address space (none with the sanitizers)
    int processes = 32;                               // at once, counting the program
    std::size_t file_megabytes = 16;                  // the most a file written may hold
    int open_files = 64;
};

inline constexpr CaseLimits case_limits{};
