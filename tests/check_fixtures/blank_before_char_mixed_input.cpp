// mixed_input with a blank before %c, which skips the blank that %c must
// read.
#include <cstdio>

int main()
{
    double x;
    char c;
    int i;
    if (std::scanf("%lg %c%d", &x, &c, &i) != 3)
        return 1;
    std::printf("x = %g, c = '%c', i = %d\n", x, c, i);
    return 0;
}
