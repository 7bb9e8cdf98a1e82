// array_search: linear search in a fixed array
//
// Linear search for a typed value in a fixed array.
//
// The elements are compared with the value in order, from index 0; the
// first equal element ends the search. Only when all seven have been
// compared is the value reported missing.
#include <cstdio>

int main()
{
    const int n = 7;
    const int x[n] = {42, 12, 55, 94, 18, 44, 67};
    int broj;

    std::printf("\n Upisi broj koji trazis u polju\n");
    if (std::scanf("%d", &broj) != 1) {
        std::fprintf(stderr, "Greska: nije upisan cijeli broj.\n");
        return 1;
    }

    bool nasao = false;
    for (int i = 0; i < n; i++) {
        if (x[i] == broj) {
            std::printf(" Nasao x[%d] = %d\n", i, x[i]);
            nasao = true;
            break;
        }
    }
    if (!nasao)
        std::printf(" U polju x nema elementa %d\n", broj);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
