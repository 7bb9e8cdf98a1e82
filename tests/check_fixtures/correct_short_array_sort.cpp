// array_sort with a short index printed by %hd, the loop to i <= n - 1,
// and the array sorted by exchanges.
#include <cstdio>

int main()
{
    const short n = 7;
    int x[n] = {42, 12, 55, 94, 18, 44, 67};
    for (short i = 0; i < n; i++)
        for (short j = static_cast<short>(i + 1); j < n; j++)
            if (x[j] < x[i]) {
                int t = x[i];
                x[i] = x[j];
                x[j] = t;
            }
    std::printf("\n Sortirano polje x:\n");
    for (short i = 0; i <= n - 1; i++)
        std::printf(" x[%hd] = %d\n", i, x[i]);
    return 0;
}
