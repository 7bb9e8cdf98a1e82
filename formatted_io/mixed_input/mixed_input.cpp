// mixed_input: %lg%c%d: the character conversion skips no white space
//
// A real number, a character and an integer in one read.
//
// "%lg" and "%d" skip white space before their number; "%c" skips nothing
// and takes the very next character, a blank or a line end included.
#include <cstdio>

int main()
{
    double x;
    char c;
    int i;

    if (std::scanf("%lg%c%d", &x, &c, &i) != 3) {
        std::fprintf(stderr, "Greska: nisu upisani broj, znak i cijeli broj.\n");
        return 1;
    }

    std::printf("x = %g, c = '%c', i = %d\n", x, c, i);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
