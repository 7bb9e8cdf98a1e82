// polynomial_value with other words: every answer is a different text.
// 3 * x * x is in int arithmetic, which overflows for |x| > 26754: a
// program that ended, whose overflow is not the cause of a loop.
#include <cstdio>

int main()
{
    int x;
    int y;
    if (std::scanf("%d%d", &x, &y) != 2) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    std::printf(" Vrijednost = %d\n", 3 * x * x - y);
    return 0;
}
