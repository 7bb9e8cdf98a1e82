// common_measure by Euclid's remainders, which takes the first remainder
// before it asks whether b is 0: a zero b divides by zero, and the program
// crashes (SIGFPE).
#include <cstdio>

int main()
{
    int a, b;

    std::printf(" Upisi dva cijela broja a i b: ");
    if (std::scanf("%d %d", &a, &b) != 2) {
        std::fprintf(stderr, "Greska: nisu upisana dva cijela broja.\n");
        return 1;
    }
    std::printf(" M(%d, %d) = ", a, b);

    unsigned x = a < 0 ? 0u - static_cast<unsigned>(a) : static_cast<unsigned>(a);
    unsigned y = b < 0 ? 0u - static_cast<unsigned>(b) : static_cast<unsigned>(b);
    do {
        unsigned r = x % y;
        x = y;
        y = r;
    } while (y != 0);

    std::printf("%u\n", x);
    return 0;
}
