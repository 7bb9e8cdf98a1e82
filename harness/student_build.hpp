// How a student's version of a program is compiled and run: by check at
// home and by the Check panel in the page. Both take these, so that a
// version gets the same verdict in both places.
#pragma once

#include <string>
#include <vector>

// The language standard, optimisation and warnings of a student's source,
// C (a .c file) or C++. As the suite's own build: optimised and strict
// IEEE arithmetic (no a*b + c fused into one operation). A loop without
// side effects is kept, never assumed to end: a beginner's loop that runs
// for ever must run for ever wherever it is built, not vanish under one
// compiler's optimiser and hang under the other's. The warnings that name
// a beginner's mistakes are asked for by name (GCC's -Wall holds most of
// them, Clang's not all): an assignment as a condition, an indentation
// that misleads, a format that does not fit its arguments, signed against
// unsigned, a case falling through, a real number stored in an integer.
// None of them warns on the suite's own programs; -Wconversion's changes
// of sign would (an int indexing a std::array), and are left out.
inline std::vector<std::string> student_flags(bool c)
{
    return {c ? "-std=c17" : "-std=c++20",
            "-O2",
            "-Wall",
            "-Wextra",
            "-Wparentheses",
            "-Wmisleading-indentation",
            "-Wformat",
            "-Wsign-compare",
            "-Wimplicit-fallthrough",
            "-Wconversion",
            "-Wno-sign-conversion",
            "-ffp-contract=off",
            "-fno-finite-loops"};
}

// Added to the page's builds of a version, which have no sanitizers'
// runtime: undefined behaviour that Clang checks without one (a signed
// overflow, a shift or a division out of range, an index past an array of
// known size, a call that should not return) stops the program at once, a
// trap, as the sanitizers' build stops it natively.
inline std::vector<std::string> trap_flags()
{
    return {"-fsanitize=undefined", "-fsanitize-trap=undefined"};
}

// Added for the second build of a version that passed, which finds
// undefined behaviour that printed the right text by chance.
inline std::vector<std::string> sanitizer_flags()
{
    return {"-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=all",
            "-fno-omit-frame-pointer"};
}

// Linked into every version of a student's: what it printed is written out
// before each read, as at a terminal, so that a prompt without a line end
// is shown as the student saw it, even when the program crashes or is
// stopped right after it; what the program prints is not changed. Standard
// input is made line-buffered before main, as the C library makes it for a
// terminal: glibc then writes out a line-buffered standard output (a
// terminal in check's runs) before each read. The C library of the page's
// compiler (wasi-libc, from musl) writes out nothing before a read, so
// there standard output is unbuffered instead. Valid C and C++, compiled
// in the language of the student's file.
inline const char* const terminal_input = R"src(#include <stdio.h>
__attribute__((constructor)) static void check_terminal_input(void)
{
    setvbuf(stdin, NULL, _IOLBF, BUFSIZ);
#ifdef __wasi__
    setvbuf(stdout, NULL, _IONBF, 0);
#endif
}
)src";
