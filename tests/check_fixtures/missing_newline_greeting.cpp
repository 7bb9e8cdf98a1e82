// greeting without the line end.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.");
    return 0;
}
