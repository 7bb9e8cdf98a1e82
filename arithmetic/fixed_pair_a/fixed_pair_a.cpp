// fixed_pair_a: a fixed pair a, b
//
// The values of a and b, fixed in the program.
#include <cstdio>

int main()
{
    int a = 10;
    int b = 7;

    std::printf("a = %d\n", a);
    std::printf("b = %d\n", b);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
