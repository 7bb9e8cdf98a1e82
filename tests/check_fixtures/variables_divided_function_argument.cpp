// function_argument with n / 3 of two whole numbers used as a real one:
// the division drops its fraction before the product. Only clang-tidy
// tells it.
#include <cstdio>

int main()
{
    int n = 4;
    double x = 3;
    std::printf("%d\n", static_cast<int>(n / 3 * x));
    std::printf("%d\n", 5);
    return 0;
}
