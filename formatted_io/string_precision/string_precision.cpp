// string_precision: %4c reads characters without a terminator; %.4s prints them
// safely
//
// Character arrays without a terminating '\0'.
//
// "%4c" takes exactly the next four characters, blanks and line ends
// included, and stores no terminator. Such an array is not a string, so
// it is printed with a precision equal to its length: "%.4s" stops after
// four characters and never looks beyond the array.
//
// "%n" stores how many characters the read has taken so far: a read cut
// short by the end of the input is caught by it.
#include <cstdio>

int main()
{
    char kratica[4];
    char drzava[3];
    int taken = 0;

    if (std::scanf("%4c%n", kratica, &taken) != 1 || taken != 4) {
        std::fprintf(stderr, "Greska: nema dovoljno znakova na ulazu.\n");
        return 1;
    }
    taken = 0;
    if (std::scanf("%3c%n", drzava, &taken) != 1 || taken != 3) {
        std::fprintf(stderr, "Greska: nema dovoljno znakova na ulazu.\n");
        return 1;
    }

    std::printf(" kratica = %.4s\n", kratica);
    std::printf(" drzava  = %.3s\n", drzava);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
