// palindrome: whether n reads the same backwards, in wrapping unsigned
// arithmetic
//
// Do the decimal digits of n read the same backwards?
//
// The number with the digits of n in reverse order is built digit by digit
// and compared with n. Unsigned arithmetic wraps modulo 2^32, so the reverse
// of a large ten-digit n wraps around; such an n is never a palindrome,
// and a wrapped reverse never equals n, so the answer stays right.
#include <cstdio>

int main()
{
    unsigned n;

    std::printf(" Upisi nenegativni broj n: ");
    if (std::scanf("%u", &n) != 1) {
        std::fprintf(stderr, "Greska: nije upisan nenegativni cijeli broj.\n");
        return 1;
    }
    std::printf(" Broj = %u\n", n);

    unsigned reversed = 0;
    unsigned rest = n;
    while (rest > 0) {
        reversed = reversed * 10 + rest % 10;
        rest = rest / 10;
    }

    std::printf(" Palindrom = %u\n", reversed == n ? 1u : 0u);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
