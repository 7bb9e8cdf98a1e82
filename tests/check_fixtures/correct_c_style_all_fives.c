/* all_fives in C, another style: the input's rest skipped by an empty
   loop, the digits taken while they are fives. */
#include <stdio.h>

int main(void)
{
    unsigned n;
    int c;
    printf(" Upisi nenegativni broj n: ");
    if (scanf("%u", &n) != 1) {
        fprintf(stderr, "Greska: nije upisan nenegativni cijeli broj.\n");
        return 1;
    }
    while ((c = getchar()) != '\n' && c != EOF);
    printf("\n n = %u\n", n);
    while (n > 0 && n % 10 == 5)
        n /= 10;
    if (n == 0) printf(" Odgovor je DA\n");
    else printf(" Odgovor je NE\n");
    return 0;
}
