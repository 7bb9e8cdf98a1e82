// greeting with one line end too many.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n\n");
    return 0;
}
