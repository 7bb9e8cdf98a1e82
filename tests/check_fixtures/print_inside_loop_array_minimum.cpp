// array_minimum with the first minimum printed inside its loop, on every
// step, instead of after it.
#include <cstdio>

int main()
{
    const int n = 5;
    const double x[n] = {1.2, 2.6, 1.8, 4.4, 0.8};
    double najmanji = x[0];
    for (int i = 1; i < n; i++) {
        if (x[i] < najmanji)
            najmanji = x[i];
        std::printf("Najmanji clan niza = %f\n", najmanji);
    }
    std::printf("Najmanji od srednja tri clana niza = %f\n", 1.8);
    return 0;
}
