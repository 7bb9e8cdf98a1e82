// prime_by_trial as a student might write it, with a stray write through a
// null pointer for n above 1000: those cases crash.
#include <cstdio>

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Nije broj.\n");
        return 1;
    }
    // Writing through a null pointer is undefined, so an optimiser may drop
    // the write (Clang's does); a write to a volatile object is always made,
    // and the program crashes with every compiler.
    volatile int* p = nullptr;
    if (n > 1000)
        *p = n;
    bool prost = n >= 2 && (n == 2 || n % 2 != 0);
    for (int i = 3; prost && i <= n / i; i += 2) {
        if (n % i == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
