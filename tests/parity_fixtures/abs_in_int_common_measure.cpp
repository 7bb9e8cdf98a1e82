// common_measure that keeps |a| in an int: -(-2147483648) overflows, which
// is undefined behaviour; natively the loop after it runs until the time
// limit, and a build that traps on it stops at the negation.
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
    int abs_a = a < 0 ? -a : a;
    int abs_b = b < 0 ? -b : b;
    if (abs_a == 0 || abs_b == 0) {
        std::printf("%d\n", abs_a + abs_b);
        return 0;
    }
    while (abs_a != abs_b) {
        if (abs_a > abs_b)
            abs_a = abs_a - abs_b;
        else
            abs_b = abs_b - abs_a;
    }
    std::printf("%d\n", abs_a);
    return 0;
}
