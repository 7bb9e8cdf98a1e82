// greeting with a line end written the Windows way, \r\n.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\r\n");
    return 0;
}
