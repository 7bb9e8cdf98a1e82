/* prime_by_trial that prints without end. */
#include <stdio.h>
int main(void)
{
    for (;;)
        printf(" Upisi broj n: ");
}
