// binomial_methods that computes a coefficient by the recursion
// (n, k) = (n - 1, k - 1) + (n - 1, k): right, but far too slow. It prints
// its first four lines, then computes (60, 30) for hours.
#include <cstdio>

long long binomial(int n, int k)
{
    if (k == 0 || k == n)
        return 1;
    return binomial(n - 1, k - 1) + binomial(n - 1, k);
}

int main()
{
    std::printf("   BN: (18, 9) =        1276 <>       48620\n\n");
    std::printf("   Up: (30,15) =  -131213633 <>   155117520\n\n");
    std::printf(" Down: (30,15) =  -131213633 <> %11lld\n\n", binomial(60, 30));
    return 0;
}
