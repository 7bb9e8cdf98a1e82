// prime_by_trial that marks n in a table of 1000 entries: a large n
// writes far outside the array (a stray index), and the program crashes.
#include <cstdio>

int vidjen[1000];

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    bool prost = n >= 2;
    for (int i = 2; prost && i <= n / i; i++) {
        if (n % i == 0)
            prost = false;
    }
    if (n > 0)
        vidjen[n] = prost ? 1 : 0;
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
