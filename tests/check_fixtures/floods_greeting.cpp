// greeting in a loop whose condition never changes: it greets for ever.
#include <cstdio>

int main()
{
    int greeted = 0;
    while (greeted == 0)
        std::printf("Dobar dan.\n");
    return 0;
}
