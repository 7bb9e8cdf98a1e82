// integer_bases with the short printed by %o and %x without h: all 32 bits
// of the int it is widened to.
#include <cstdio>

int main()
{
    int i = -3;
    short h = -3;
    std::printf("i(dec) = %d\ni(oct) = %o\ni(hex) = %x\n", i, i, i);
    std::printf("h(dec) = %hd\n", h);
    std::printf("h(oct) = %o\n", h);
    std::printf("h(hex) = %x\n", h);
    return 0;
}
