// fixed_n: the value of n, fixed in the program.
#include <cstdio>

int main()
{
    int n = 1;

    std::printf(" n = %d\n", n);
    return 0;
}
