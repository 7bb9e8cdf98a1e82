// printf_flags: the flags -, +, blank and 0 in a field of width 10, all sixteen
// combinations
//
// What the flags -, +, blank and 0 do in a field of width 10.
//
// The same pair of values under every combination of the four flags.
// Two rules show up as identical lines: 0 is ignored when - is present
// (there is nothing to pad on the left), and blank is ignored when + is
// present (the sign position already holds + or -).
#include <cstdio>

// The compiler rightly warns that some flags below are ignored; here that
// is the point of the program.
#pragma GCC diagnostic ignored "-Wformat"

int main()
{
    const int a = 12;
    const int b = -34;

    std::printf(":%d,%d:\n", a, b);
    std::printf(":%10d,%10d:\n", a, b);
    std::printf(":%-10d,%-10d:\n", a, b);
    std::printf(":%+10d,%+10d:\n", a, b);
    std::printf(":%-+10d,%-+10d:\n", a, b);
    std::printf(":%010d,%010d:\n", a, b);
    std::printf(":%-010d,%-010d:\n", a, b);
    std::printf(":%+010d,%+010d:\n", a, b);
    std::printf(":%-+010d,%-+010d:\n", a, b);
    std::printf(":% 10d,% 10d:\n", a, b);
    std::printf(":%- 10d,%- 10d:\n", a, b);
    std::printf(":%+ 10d,%+ 10d:\n", a, b);
    std::printf(":%-+ 10d,%-+ 10d:\n", a, b);
    std::printf(":% 010d,% 010d:\n", a, b);
    std::printf(":%- 010d,%- 010d:\n", a, b);
    std::printf(":%+ 010d,%+ 010d:\n", a, b);
    std::printf(":%-+ 010d,%-+ 010d:\n", a, b);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
