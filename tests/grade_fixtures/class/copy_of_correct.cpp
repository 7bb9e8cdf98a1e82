// The same version as correct.cpp, a word of its comment changed.
#include <cstdio>

int main()
{
    int n;  // the number
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Nije broj.\n");
        return 1;
    }
    bool prost = n >= 2 && (n == 2 || n % 2 != 0);
    for (int i = 3; prost && i <= n / i; i += 2) {
        if (n % i == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
