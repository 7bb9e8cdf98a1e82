// clang-tidy on a student's source, where it is installed: the few of its
// checks that find a beginner's mistakes the compiler does not warn of (a
// whole-number division used as a real number, a `;` right after a
// condition, an indentation that misleads, two branches alike, a loop whose
// condition nothing changes). None of them warns on the suite's own
// programs (measured with clang-tidy 14); its checks that do are left out.
// The page has no clang-tidy: its hints come from the compiler and the
// output only.
#pragma once

#include <filesystem>
#include <string>

inline constexpr const char* beginner_checks =
    "-*,bugprone-integer-division,bugprone-suspicious-semicolon,"
    "readability-misleading-indentation,bugprone-branch-clone,bugprone-infinite-loop";

// Whether check was built where clang-tidy is installed.
bool tidy_installed();

// What clang-tidy printed on the file (its warnings, "FILE:LINE:COL:
// warning: ... [check]"), in the language of the file's name, the suite's
// standard; empty without clang-tidy, or when it did not end within a
// minute. Its temporary files go in folder.
std::string tidy_messages(const std::string& file, bool c, const std::filesystem::path& folder);
