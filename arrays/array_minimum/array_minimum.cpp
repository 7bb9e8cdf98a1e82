// array_minimum: two running minima over an array of doubles
//
// The smallest element of a fixed array of doubles, and the smallest of its
// three middle elements (all but the first and last).
//
// A running minimum starts at the first element considered and is replaced
// only by a strictly smaller one.
#include <cstdio>

int main()
{
    const int n = 5;
    const double x[n] = {1.2, 2.6, 1.8, 4.4, 0.8};

    double najmanji = x[0];
    for (int i = 1; i < n; i++) {
        if (x[i] < najmanji)
            najmanji = x[i];
    }
    std::printf("Najmanji clan niza = %f\n", najmanji);

    najmanji = x[1];
    for (int i = 2; i < n - 1; i++) {
        if (x[i] < najmanji)
            najmanji = x[i];
    }
    std::printf("Najmanji od srednja tri clana niza = %f\n", najmanji);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
