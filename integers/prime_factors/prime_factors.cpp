// prime_factors: the distinct prime factors, by walking every candidate up to n
//
// The distinct prime factors of n, in increasing order.
//
// Every candidate d from 2 to n is tried: when d divides n, d is tested
// for primality by trial division with odd numbers up to its square root,
// and printed if it is prime. A repeated factor is printed once (8 gives
// only 2). The walk always goes on up to d = n.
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

    std::printf("\n Prosti faktori od %d su:", n);
    if (n >= 2) {
        // d takes the values 2, 3, ..., n. The test stands at the end of the
        // loop, so d never steps past n, not even for the largest int.
        int d = 1;
        do {
            d++;
            if (n % d == 0) {
                bool prost;
                if (d % 2 == 0) {
                    prost = (d == 2);
                } else {
                    int r = static_cast<int>(std::sqrt(static_cast<double>(d)));
                    prost = true;
                    for (int k = 3; k <= r; k += 2) {
                        if (d % k == 0) {
                            prost = false;
                            break;
                        }
                    }
                }
                if (prost)
                    std::printf(" %d", d);
            }
        } while (d < n);
    }
    std::printf("\n");
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
