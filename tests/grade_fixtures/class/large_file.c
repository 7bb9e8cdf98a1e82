/* prime_by_trial that writes a file without end in its folder. */
#include <stdio.h>
int main(void)
{
    FILE* f = fopen("big.txt", "w");
    static char block[65536];
    while (f != NULL && fwrite(block, 1, sizeof block, f) == sizeof block)
        ;
    return 0;
}
