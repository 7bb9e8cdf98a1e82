// array_sort with a check at the end that fails: everything was printed,
// then assert() stops the program (SIGABRT).
#include <cassert>
#include <cstdio>

int main()
{
    int x[7] = {42, 12, 55, 94, 18, 44, 67};
    for (int i = 1; i < 7; i++) {
        int element = x[i];
        int j = i;
        for (; j > 0 && x[j - 1] > element; j--)
            x[j] = x[j - 1];
        x[j] = element;
    }
    std::printf("\n Sortirano polje x:\n");
    for (int i = 0; i < 7; i++)
        std::printf(" x[%d] = %d\n", i, x[i]);
    assert(x[0] > x[6]);
    return 0;
}
