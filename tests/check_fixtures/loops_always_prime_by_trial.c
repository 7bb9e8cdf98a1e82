/* prime_by_trial in C whose trial loop has no way out: "while (1)" ends
   only at a break, and the break was forgotten. Every case runs until the
   time limit, even when the read fails (it is not checked). In C a loop
   whose condition is a constant may run forever; no compiler removes it. */
#include <stdio.h>

int main(void)
{
    int n = 0;
    printf(" Upisi broj n: ");
    scanf("%d", &n);
    int prost = n >= 2;
    int i = 2;
    while (1) {
        if (n % i == 0 && n != i)
            prost = 0;
    }
    printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
