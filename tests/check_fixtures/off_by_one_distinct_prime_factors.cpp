// distinct_prime_factors with the trial bound one short: k < r.
#include <cmath>
#include <cstdio>

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    int m = n;
    int count = 0;
    // Below 2 the count stays 0 and no root is taken.
    if (n >= 2) {
        int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
        for (int k = 2; k < r; k++) {
            if (m % k == 0) {
                count++;
                // Dividing k out completely keeps its multiples from counting later: for 12, k = 2
                // leaves m = 3, which the final check counts, giving 2.
                while (m % k == 0)
                    m = m / k;
            }
        }
        if (m > 1)
            count++;
    }
    std::printf("\n Broj razlicitih prostih faktora od %d je %d\n", n, count);
    return 0;
}
