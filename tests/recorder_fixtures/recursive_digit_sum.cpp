// The sum of the digits of n, by recursion, with a character array and a
// switch on the last digit's parity.
#include <cstdio>

int digit_sum(int n)
{
    if (n < 10)
        return n;
    int last = n % 10;
    switch (last % 2) {
    case 0:
        std::printf("%d even\n", last);
        break;
    default:
        std::printf("%d odd\n", last);
        break;
    }
    return last + digit_sum(n / 10);
}

int main()
{
    int n = 0;
    char label[4] = {'s', 'u', 'm', '\n'};
    if (std::scanf("%d", &n) != 1)
        return 1;
    int s = digit_sum(n);
    std::printf("%.3s %d\n", label, s);
    return 0;
}
