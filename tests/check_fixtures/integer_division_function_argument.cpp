// function_argument with half of 2 * x * x taken as 1 / 2 * ...: 1 / 2 is
// 0 in whole numbers.
#include <cstdio>

int main()
{
    double x = 2;
    std::printf("%d\n", static_cast<int>(1 / 2 * (2 * x * x)));
    std::printf("%d\n", 5);
    return 0;
}
