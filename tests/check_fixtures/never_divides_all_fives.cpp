// all_fives with its loop never dividing n: a digit 5 keeps it going for ever.
#include <cstdio>

int main()
{
    unsigned n;

    std::printf(" Upisi nenegativni broj n: ");
    if (std::scanf("%u", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan nenegativni cijeli broj.\n");
        return 1;
    }
    std::printf("\n n = %u\n", n);

    bool all_fives = true;
    while (n != 0) {
        if (n % 10 != 5) {
            all_fives = false;
            break;
        }
    }
    if (all_fives)
        std::printf(" Odgovor je DA\n");
    else
        std::printf(" Odgovor je NE\n");
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
