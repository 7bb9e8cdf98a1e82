/* greeting written in C++ but saved as a .c file. */
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n");
    return 0;
}
