// fixed_n: a fixed value of n
//
// The value of n, fixed in the program.
#include <cstdio>

int main()
{
    int n = 1;

    std::printf(" n = %d\n", n);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
