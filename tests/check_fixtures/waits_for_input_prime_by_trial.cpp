// prime_by_trial that skips the rest of the line after the number; with
// no line end left in the input, it waits for one forever (getchar keeps
// returning EOF, which is not '\n').
#include <cstdio>

int main()
{
    int n = 0;
    std::printf(" Upisi broj n: ");
    int read = std::scanf("%d", &n);
    while (std::getchar() != '\n') {
    }
    if (read != 1) {
        std::fprintf(stderr, "Greska.\n");
        return 1;
    }
    bool prost = n >= 2;
    for (int i = 2; prost && i <= n / i; i++) {
        if (n % i == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
