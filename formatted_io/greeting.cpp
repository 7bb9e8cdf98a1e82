// greeting: the smallest program, one line of text.
//
// A format without conversions is printed as it stands.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n");
    return 0;
}
