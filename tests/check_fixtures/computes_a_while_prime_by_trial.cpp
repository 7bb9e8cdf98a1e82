// prime_by_trial, correct, that computes for 0.3 s of processor time on
// every case before it answers: quick alone, too slow beside many others
// on one core.
#include <cstdio>
#include <ctime>

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Nije broj.\n");
        return 1;
    }
    volatile unsigned long spins = 0;
    while (std::clock() < CLOCKS_PER_SEC * 3 / 10)
        spins = spins + 1;
    bool prost = n >= 2 && (n == 2 || n % 2 != 0);
    for (int i = 3; prost && i <= n / i; i += 2) {
        if (n % i == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
