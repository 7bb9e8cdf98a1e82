// polynomial_value with & left out before y in scanf.
#include <cstdio>

int main()
{
    int x;
    int y;
    if (std::scanf("%d%d", &x, y) != 2)
        return 1;
    std::printf(" Rezultat = %d\n", 3 * x * x - y);
    return 0;
}
