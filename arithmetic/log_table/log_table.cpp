// log_table: base-3 logarithms whose integer part comes out one too small
//
// Base-3 logarithms of the powers of 3, as ln(broj) / ln(3).
//
// Both logarithms are rounded to double, and so is their quotient: for
// some powers it lands just below the exact integer, and converting it to
// int, which truncates, gives one less than the exponent.
#include <cmath>
#include <cstdio>

int main()
{
    const double ln3 = std::log(3.0);
    int broj = 1;

    for (int i = 1; i <= 19; i++) {
        broj = broj * 3;
        double log = std::log(static_cast<double>(broj)) / ln3;
        std::printf("broj = %10d  log = %18.15f  int = %2d\n", broj, log, static_cast<int>(log));
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
