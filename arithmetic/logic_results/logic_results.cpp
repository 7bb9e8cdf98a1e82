// logic_results: three fixed results
//
// Three results fixed in the program, one a line.
#include <cstdio>

int main()
{
    const int rezultat_1 = 1;
    const int rezultat_2 = 0;
    const int rezultat_3 = 0;

    std::printf("rezultat = %d\n", rezultat_1);
    std::printf("rezultat = %d\n", rezultat_2);
    std::printf("rezultat = %d\n", rezultat_3);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
