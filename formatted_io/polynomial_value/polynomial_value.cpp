// polynomial_value: 3·x·x − y in 32-bit arithmetic that wraps; a %% read that
// holds a console open
//
// 3*x*x - y for two typed integers, in int arithmetic.
//
// An int holds 32 bits, and a result that does not fit wraps around modulo
// 2^32: 3 * 26755 * 26755 comes out negative. Signed overflow is undefined
// in C++, so the wrap is done where it is defined, in unsigned arithmetic,
// and the result is converted back to int.
//
// The last read, "%%", skips white space and then takes one percent sign:
// at a terminal it holds the window open until something is typed; at the
// end of the input it returns at once.
#include <cstdio>

int main()
{
    int x, y;

    if (std::scanf("%d%d", &x, &y) != 2) {
        std::fprintf(stderr, "Greska: nisu upisana dva cijela broja.\n");
        return 1;
    }

    unsigned ux = static_cast<unsigned>(x);
    unsigned uy = static_cast<unsigned>(y);
    int rezultat = static_cast<int>(3u * ux * ux - uy);
    std::printf(" Rezultat = %d\n", rezultat);

    [[maybe_unused]] int last_read = std::scanf("%%");
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
