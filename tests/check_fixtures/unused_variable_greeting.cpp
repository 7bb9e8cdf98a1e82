// greeting, right, with a variable it never uses: a warning on a version
// that passes.
#include <cstdio>

int main()
{
    int unused = 0;
    std::printf("Dobar dan.\n");
    return 0;
}
