// polynomial_value with streams; 3 * x * x - y wraps modulo 2^32 as the
// table asks, in unsigned arithmetic, where a wrap is defined.
#include <iostream>

int main()
{
    int x = 0;
    int y = 0;
    if (!(std::cin >> x >> y)) {
        std::cerr << "Greska.\n";
        return 1;
    }
    unsigned value = 3U * static_cast<unsigned>(x) * static_cast<unsigned>(x) -
                     static_cast<unsigned>(y);
    std::cout << " Rezultat = " << static_cast<int>(value) << '\n';
    return 0;
}
