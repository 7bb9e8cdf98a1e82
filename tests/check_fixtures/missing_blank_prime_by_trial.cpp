// prime_by_trial with the prompt's leading blank left out.
#include <cmath>
#include <cstdio>

int main()
{
    int n;
    std::printf("Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }
    // Even n are settled here, so the loop tries odd divisors only.
    bool prost = n >= 2 && (n == 2 || n % 2 != 0);
    // A negative n would give NaN, whose conversion to int is undefined, so r is 0 below 2.
    int r = n >= 2 ? static_cast<int>(std::sqrt(static_cast<double>(n))) : 0;
    for (int i = 3; prost && i <= r; i += 2) {
        if (n % i == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
