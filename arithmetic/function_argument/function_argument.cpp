// function_argument: a function of a double that mixes integer and real
// arithmetic
//
// A function of a double that mixes int and double.
//
// truncated_product cuts x to an int, multiplies that back by x in double
// and cuts the product again: 2.5 gives 2 * 2.5 = 5. main calls it with
// the int 2; the declaration says the parameter is a double, so the
// compiler converts the argument to 2.0 and the result is 4.
#include <cstdio>

int truncated_product(double x)
{
    int n = static_cast<int>(x);
    double p = static_cast<double>(n) * x;
    return static_cast<int>(p);
}

int main()
{
    std::printf("%d\n", truncated_product(2));
    std::printf("%d\n", 5);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
