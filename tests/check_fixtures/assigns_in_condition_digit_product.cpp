// digit_product with = where == was meant: if (n = 0) sets n to 0.
#include <cstdio>

int main()
{
    unsigned n;
    std::printf(" Upisi nenegativni broj n: ");
    if (std::scanf("%u", &n) != 1)
        return 1;
    std::printf("\n n = %u\n", n);
    if (n = 0) {
        std::printf(" Nema znamenki");
    } else {
        unsigned produkt = 1;
        do {
            produkt = produkt * (n % 10);
            n = n / 10;
        } while (n != 0);
        std::printf(" Produkt znamenki u bazi 10 je %u\n", produkt);
    }
    return 0;
}
