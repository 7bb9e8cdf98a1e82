/* greeting in C, with a blank before the line end. */
#include <stdio.h>

int main(void)
{
    printf("Dobar dan. \n");
    return 0;
}
