// distinct_prime_factors whose count starts from whatever its memory
// held: count is never set to 0.
#include <cstdio>

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1)
        return 1;
    int m = n;
    int count;
    for (int k = 2; k <= m; k++) {
        if (m % k == 0) {
            count++;
            while (m % k == 0)
                m = m / k;
        }
    }
    std::printf("\n Broj razlicitih prostih faktora od %d je %d\n", n, count);
    return 0;
}
