// A copy of correct.cpp with its names changed.
#include <cstdio>

// Reads an integer and tests it for primality by trial division with odd divisors.
int main()
{
    int value;
    std::printf(" Upisi broj n: ");
    if (std::scanf("%d", &value) != 1) {
        std::fprintf(stderr, "Nije broj.\n");
        return 1;
    }
    bool prime_flag = value >= 2 && (value == 2 || value % 2 != 0);
    // Dividing avoids the overflow i * i could reach; 9 still tries 3, since 3 <= 9 / 3.
    for (int i = 3; prime_flag && i <= value / i; i += 2) {
        if (value % i == 0)
            prime_flag = false;
    }
    std::printf(prime_flag ? " Broj %d je prost\n" : " Broj %d nije prost\n", value);
    return 0;
}
