/* common_measure in C, as a student writes it: passes every case. */
#include <stdio.h>

/* Finds the greatest common divisor of two integers by repeated subtraction on their unsigned
   magnitudes. */
int main(void)
{
    int a, b;
    printf(" Upisi dva cijela broja a i b: ");
    if (scanf("%d %d", &a, &b) != 2) {
        fprintf(stderr, "Greska: nisu upisana dva cijela broja.\n");
        return 1;
    }
    printf(" M(%d, %d) = ", a, b);
    /* For a = -2147483648 this gives 2147483648, where -a would overflow int. */
    unsigned x = a < 0 ? 0u - (unsigned)a : (unsigned)a;
    unsigned y = b < 0 ? 0u - (unsigned)b : (unsigned)b;
    /* Subtracting zero would loop for ever; the sum is the other magnitude. */
    if (x == 0 || y == 0) {
        printf("%u\n", x + y);
        return 0;
    }
    while (x != y) {
        if (x > y)
            x -= y;
        else
            y -= x;
    }
    printf("%u\n", x);
    return 0;
}
