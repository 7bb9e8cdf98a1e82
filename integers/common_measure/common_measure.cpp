// common_measure: the greatest common measure by repeated subtraction
//
// The greatest common measure M(a, b) of two integers.
//
// Euclid's algorithm in its oldest form: subtract the smaller value from
// the larger one until the two are equal. There is no division at all,
// so the number of steps grows with the ratio of the two values.
//
// The absolute values are kept in unsigned variables: |-2147483648| is
// 2147483648, one more than the largest int, but it fits in an unsigned.
// A zero needs a rule of its own, since subtracting 0 never changes the
// other value: M(a, 0) = |a|, M(0, b) = |b| and M(0, 0) = 0.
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

    unsigned abs_a = a < 0 ? 0u - static_cast<unsigned>(a) : static_cast<unsigned>(a);
    unsigned abs_b = b < 0 ? 0u - static_cast<unsigned>(b) : static_cast<unsigned>(b);

    unsigned measure;
    if (abs_a == 0) {
        measure = abs_b;
    } else if (abs_b == 0) {
        measure = abs_a;
    } else {
        // Subtract the smaller value from the larger one until they are equal:
        // b from a as long as a is the larger, then a from b as long as b is.
        while (abs_a != abs_b) {
            while (abs_a > abs_b)
                abs_a = abs_a - abs_b;
            while (abs_b > abs_a)
                abs_b = abs_b - abs_a;
        }
        measure = abs_a;
    }

    std::printf("%u\n", measure);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
