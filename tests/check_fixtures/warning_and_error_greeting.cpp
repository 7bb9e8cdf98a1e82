// greeting that does not compile and draws a warning too: a conversion
// that does not fit its argument, and a name that was never declared.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.%d\n", 1.5);
    pozdrav();
    return 0;
}
