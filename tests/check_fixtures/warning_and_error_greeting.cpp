// greeting that does not compile and draws a warning too: an unused
// variable, and a name that was never declared.
#include <cstdio>

int main()
{
    int unused;
    std::printf("Dobar dan.\n");
    pozdrav();
    return 0;
}
