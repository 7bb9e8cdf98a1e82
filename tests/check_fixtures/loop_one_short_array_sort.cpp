// array_sort printing its sorted array with i < n - 1: the last element is
// left out.
#include <cstdio>

int main()
{
    const int n = 7;
    int x[n] = {12, 18, 42, 44, 55, 67, 94};
    std::printf("\n Sortirano polje x:\n");
    for (int i = 0; i < n - 1; i++)
        std::printf(" x[%d] = %d\n", i, x[i]);
    return 0;
}
