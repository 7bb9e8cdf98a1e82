// digit_product: the product of the decimal digits, with % and /
//
// The product of the decimal digits of n.
//
// The last digit of n is n % 10, and n / 10 drops it; repeating both until
// n is 0 visits every digit once. The number 0 has no digits here.
#include <cstdio>

int main()
{
    const unsigned baza = 10;
    unsigned n;

    std::printf(" Upisi nenegativni broj n: ");
    if (std::scanf("%u", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan nenegativni cijeli broj.\n");
        return 1;
    }
    std::printf("\n n = %u\n", n);

    if (n == 0) {
        std::printf(" Nema znamenki");
    } else {
        unsigned produkt = 1;
        do {
            produkt = produkt * (n % baza);
            n = n / baza;
        } while (n != 0);
        std::printf(" Produkt znamenki u bazi %u je %u\n", baza, produkt);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
