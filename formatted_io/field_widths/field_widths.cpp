// field_widths: a field width pads but never cuts
//
// A field width only pads, it never cuts.
//
// 54321 has 5 decimal digits (padded to 10), 6 octal digits (wider than
// the width 5, printed whole) and 4 hexadecimal digits (padded to 5).
#include <cstdio>

int main()
{
    int broj = 54321;

    std::printf("%10d,%5o,%5x\n", broj, broj, broj);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
