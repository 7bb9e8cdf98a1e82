/* The start-up yardstick: a C program that calls printf once. */
#include <stdio.h>

int main(void)
{
    printf("Dobar dan.\n");
    return 0;
}
