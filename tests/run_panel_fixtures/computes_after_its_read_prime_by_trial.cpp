// A version of prime_by_trial that prompts, reads, and then computes for
// ever: its loop has no side effect, which -fno-finite-loops (the page's
// build) keeps.
#include <cstdio>

int main()
{
    std::printf(" Upisi broj n: ");
    int n;
    if (std::scanf("%d", &n) != 1)
        return 1;
    unsigned steps = 0;
    while (n > 0)
        steps++;
    std::printf("%u\n", steps);
    return 0;
}
