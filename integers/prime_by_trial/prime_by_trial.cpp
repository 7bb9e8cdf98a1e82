// prime_by_trial: a prime test by odd trial divisors up to the square root
//
// Is n prime?
//
// Trial division: 2 is the only even prime; an odd n is tried against the
// odd numbers 3, 5, 7, ... up to its integer square root r, since a
// divisor larger than r always comes with a partner smaller than r.
// The first divisor found ends the trials.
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

    bool prost;
    if (n < 2) {
        prost = false;
    } else if (n % 2 == 0) {
        prost = (n == 2);
    } else {
        // The square root is computed once; truncating it gives the largest
        // r with r * r <= n for every int n.
        int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
        prost = true;
        for (int i = 3; i <= r; i += 2) {
            if (n % i == 0) {
                prost = false;
                break;
            }
        }
    }

    if (prost)
        std::printf(" Broj %d je prost\n", n);
    else
        std::printf(" Broj %d nije prost\n", n);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
