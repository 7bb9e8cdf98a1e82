// greeting with a missing semicolon.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n")
    return 0;
}
