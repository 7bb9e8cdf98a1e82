// array_search whose loop runs while i <= n: it reads x[7], one past the
// end of the array, when the number is not among the seven.
#include <cstdio>

int main()
{
    const int n = 7;
    const int x[n] = {42, 12, 55, 94, 18, 44, 67};
    int broj = 0;
    std::printf("\n Upisi broj koji trazis u polju\n");
    if (std::scanf("%d", &broj) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }
    for (int i = 0; i <= n; i++) {
        if (x[i] == broj) {
            std::printf(" Nasao x[%d] = %d\n", i, x[i]);
            return 0;
        }
    }
    std::printf(" U polju x nema elementa %d\n", broj);
    return 0;
}
