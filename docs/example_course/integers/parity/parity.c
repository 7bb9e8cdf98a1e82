// parity: whether n is even or odd, by the remainder of n divided by 2
//
// Is n even?
//
// n is even when 2 divides it, when the remainder n % 2 is 0. The
// remainder of a negative n is negative or 0 (-7 % 2 is -1), so an odd n
// is one whose remainder is not 0, not one whose remainder is 1.
#include <stdio.h>

int main(void)
{
    int n;

    printf(" Upisi broj n: ");
    if (scanf("%d", &n) != 1) {
        fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }

    if (n % 2 == 0)
        printf(" Broj %d je paran\n", n);
    else
        printf(" Broj %d je neparan\n", n);
    if (fflush(stdout) != 0 || ferror(stdout) != 0) {
        fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
