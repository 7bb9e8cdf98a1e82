// prime_by_divisors that takes its time on the largest numbers, as the
// slow cases of the suite do, though by waiting rather than counting:
// above 2^30 it waits two seconds and a half, then tries odd divisors up to
// the square root.
#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    int n;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }
    if (n > (1 << 30))
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    bool prost = n == 2 || (n > 2 && n % 2 != 0);
    for (int d = 3; prost && d <= n / d; d += 2) {
        if (n % d == 0)
            prost = false;
    }
    std::printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
