// prime_by_trial that prints its prompt after the read, without its
// leading blank, and nothing at all for a number below 2.
#include <cstdio>

int main()
{
    int n = 0;
    if (std::scanf("%d", &n) != 1)
        return 1;
    if (n < 2)
        return 0;
    std::printf("Upisi broj n:  ");
    bool prost = n == 2 || n % 2 != 0;
    for (int d = 3; prost && d <= n / d; d += 2) {
        if (n % d == 0)
            prost = false;
    }
    std::printf(prost ? "Broj %d je prost\n" : "Broj %d nije prost\n", n);
    return 0;
}
