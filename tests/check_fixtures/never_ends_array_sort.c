/* array_sort in C as a bubble sort that repeats until a pass swaps
   nothing; the flag is never reset, so the passes never stop. */
#include <stdio.h>

int main(void)
{
    int x[7] = {42, 12, 55, 94, 18, 44, 67};
    int zamjena = 0;
    while (1) {
        for (int i = 0; i < 6; i++) {
            if (x[i] > x[i + 1]) {
                int t = x[i];
                x[i] = x[i + 1];
                x[i + 1] = t;
                zamjena = 1;
            }
        }
        if (!zamjena)
            break;
    }
    printf("\n Sortirano polje x:\n");
    for (int i = 0; i < 7; i++)
        printf(" x[%d] = %d\n", i, x[i]);
    return 0;
}
