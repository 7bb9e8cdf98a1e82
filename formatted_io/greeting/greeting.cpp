// greeting: the smallest program: one line
//
// The smallest program, one line of text.
//
// A format without conversions is printed as it stands.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n");
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
