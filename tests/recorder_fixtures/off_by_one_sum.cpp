// A sum of 1..n whose loop stops one short: i < n where i <= n was meant.
#include <cstdio>

int main()
{
    int n;
    if (std::scanf("%d", &n) != 1)
        return 1;
    int sum = 0;
    for (int i = 1; i < n; i++)
        sum += i;
    std::printf("%d\n", sum);
    return 0;
}
