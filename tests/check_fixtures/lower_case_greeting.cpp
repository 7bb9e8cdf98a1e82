// greeting in lower case.
#include <cstdio>

int main()
{
    std::printf("dobar dan.\n");
    return 0;
}
