// distinct_prime_factors: how many distinct primes divide n, dividing each one
// out
//
// How many different primes divide n.
//
// Each factor k found is divided out of a working copy m of n at once, as
// often as it divides, so a composite k can never divide m when it is
// reached. Candidates run only up to the square root r of n; whatever is
// left of m above 1 at the end is one more prime, larger than r.
#include <cmath>
#include <cstdio>

int main()
{
    int n;

    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }

    int m = n;
    int count = 0;
    if (n >= 2) {
        int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
        for (int k = 2; k <= r; k++) {
            if (m % k == 0) {
                count++;
                do {
                    m = m / k;
                } while (m % k == 0);
            }
        }
        if (m > 1)
            count++;
    }

    std::printf("\n Broj razlicitih prostih faktora od %d je %d\n", n, count);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
