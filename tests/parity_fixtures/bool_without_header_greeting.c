/* greeting in C that uses bool without <stdbool.h>: C++ has bool, C17
   does not, so this is a compile error in C only. */
#include <stdio.h>

int main(void)
{
    bool greet = 1;
    if (greet)
        printf("Dobar dan.\n");
    return 0;
}
