/* greeting in C that is not C++: "new" is a name here, a keyword there. */
#include <stdio.h>

int main(void)
{
    const char* new = "Dobar dan.";
    printf("%s\n", new);
    return 0;
}
