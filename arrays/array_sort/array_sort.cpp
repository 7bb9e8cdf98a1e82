// array_sort: insertion sort of a fixed array, in place
//
// Insertion sort of a fixed array, in place, ascending.
//
// Pass i takes x[i] aside and moves every larger element before it one
// place up, then puts x[i] into the gap. The test is "strictly greater",
// so equal elements keep their order.
#include <cstdio>

int main()
{
    const int n = 7;
    int x[n] = {42, 12, 55, 94, 18, 44, 67};

    for (int i = 1; i < n; i++) {
        int element = x[i];
        int j = i;
        while (j > 0 && x[j - 1] > element) {
            x[j] = x[j - 1];
            j--;
        }
        x[j] = element;
    }

    std::printf("\n Sortirano polje x:\n");
    for (int i = 0; i < n; i++)
        std::printf(" x[%d] = %d\n", i, x[i]);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
