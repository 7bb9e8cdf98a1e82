/* prime_by_trial in C that stops right after its read: the prompt has no
   line end, and the student saw it at the terminal before typing. */
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    int n = 0;
    printf(" Upisi broj n: ");
    if (scanf("%d", &n) == 1)
        abort();
    return 1;
}
