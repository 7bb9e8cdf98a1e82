// prime_by_divisors: a prime test that counts all n divisors of n
//
// Is n prime?
//
// Count every divisor of n from 1 to n: n is prime exactly when there are
// two of them, 1 and n itself. The loop always visits all n candidates;
// there is no square-root bound and no early exit, so for a large prime
// the program really does make n divisions.
#include <cstdio>

int main()
{
    int n;

    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }

    int divisors = 0;
    if (n > 0) {
        // d takes the values 1, 2, ..., n. The test stands at the end of the
        // loop, so d never steps past n: with "d <= n" at the top, n = 2147483647
        // (the largest int) would need d = 2147483648, which no int can hold.
        int d = 0;
        do {
            d++;
            if (n % d == 0)
                divisors++;
        } while (d < n);
    }

    if (divisors == 2)
        std::printf(" Broj %d je prost\n", n);
    else
        std::printf(" Broj %d nije prost\n", n);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
