// all_fives: whether every digit is 5, stopping at the first that is not
//
// Is every decimal digit of n a 5?
//
// The digits are examined from the last one; the first digit that is not
// 5 gives the answer NE. The number 0 has no digits to examine, so
// nothing contradicts it and the answer is DA.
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
        n = n / 10;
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
