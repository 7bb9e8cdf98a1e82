// integer_bases: −3 in decimal, octal and hexadecimal, as an int and as a short
//
// -3 in decimal, octal and hexadecimal, as int and as short.
//
// Octal and hexadecimal print the bits of the value as an unsigned number
// of the conversion's width: 32 bits for an int, and with the length
// modifier h, 16 bits for a short. So the same -3 gives 37777777775 and
// fffffffd as an int, 177775 and fffd as a short.
#include <cstdio>

int main()
{
    int i = -3;
    short h = -3;

    std::printf("i(dec) = %d\n", i);
    std::printf("i(oct) = %o\n", i);
    std::printf("i(hex) = %x\n", i);

    // h travels to printf as an int; the modifier h cuts it back to 16 bits,
    // and o and x print those bits as an unsigned number.
    std::printf("h(dec) = %hd\n", h);
    std::printf("h(oct) = %ho\n", h);
    std::printf("h(hex) = %hx\n", h);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
