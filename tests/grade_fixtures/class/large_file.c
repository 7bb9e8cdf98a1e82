/* prime_by_trial that writes a file without end in its folder: a byte a
   megabyte further on each time, so that the file grows quickly while
   holding almost nothing (the limit is on its size). */
#include <stdio.h>
int main(void)
{
    FILE* f = fopen("big.txt", "w");
    while (f != NULL && fseek(f, 1L << 20, SEEK_CUR) == 0 && fputc('x', f) != EOF)
        ;
    return 0;
}
