// prime_by_trial whose loop runs while k * k <= n: for a prime near the
// largest int, k * k overflows at k = 46341 before it passes n, and the
// loop goes on.
#include <cstdio>

int main()
{
    int n = 0;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    bool prost = n >= 2;
    for (int k = 2; prost && k * k <= n; k++) {
        if (n % k == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
