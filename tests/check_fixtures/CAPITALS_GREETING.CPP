// greeting, in a file whose name is written in capitals.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n");
    return 0;
}
