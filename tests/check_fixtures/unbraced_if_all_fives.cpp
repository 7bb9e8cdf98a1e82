// all_fives with the if's two statements without braces: the break always
// runs, so only the last digit is looked at.
#include <cstdio>

int main()
{
    unsigned n;
    std::printf(" Upisi nenegativni broj n: ");
    if (std::scanf("%u", &n) != 1)
        return 1;
    std::printf("\n n = %u\n", n);
    bool all_fives = true;
    while (n != 0) {
        if (n % 10 != 5)
            all_fives = false;
            break;
        n = n / 10;
    }
    std::printf(all_fives ? " Odgovor je DA\n" : " Odgovor je NE\n");
    return 0;
}
