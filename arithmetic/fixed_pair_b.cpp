// fixed_pair_b: the values of a and b, fixed in the program.
#include <cstdio>

int main()
{
    int a = 4;
    int b = 10;

    std::printf("a = %d\n", a);
    std::printf("b = %d\n", b);
    return 0;
}
