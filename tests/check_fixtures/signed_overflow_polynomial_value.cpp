// polynomial_value in int arithmetic: 3 * x * x overflows for |x| > 26754.
// The text usually comes out right all the same; only --sanitize tells.
#include <cstdio>

int main()
{
    int x;
    int y;
    if (std::scanf("%d%d", &x, &y) != 2) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    std::printf(" Rezultat = %d\n", 3 * x * x - y);
    return 0;
}
