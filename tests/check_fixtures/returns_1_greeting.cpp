// greeting that prints the right text and then reports a failure.
#include <cstdio>

int main()
{
    std::printf("Dobar dan.\n");
    return 1;
}
