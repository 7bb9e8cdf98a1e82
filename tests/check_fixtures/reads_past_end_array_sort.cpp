// array_sort that checks the order at the end one element too far: it
// reads x[7], past the end of the array. The text is right; the read is
// undefined behaviour, which AddressSanitizer reports.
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
    int sorted = 1;
    for (int i = 0; i < 7; i++) {
        if (x[i] > x[i + 1])
            sorted = 0;
    }
    return sorted == 1 ? 0 : 0;
}
