// binomial_methods: where 32-bit arithmetic first goes wrong in four ways
// of computing the binomial coefficients (n, k).
//
// Add builds Pascal's triangle by additions. Up, Down and BN are
// multiplicative formulas, checked against the triangle row by row; for
// each method the program prints the coefficients at which it first gives
// a wrong result, and it stops after the first row in which the additions
// themselves overflow.
//
// An int holds 32 bits, and a sum or product that does not fit wraps
// around modulo 2^32: the wrong values printed are the wrapped ones.
// Signed overflow is undefined in C++, so the wrap is made where it is
// defined, in unsigned arithmetic, and the result converted back to int.
// Divisions are ordinary int divisions, truncating toward zero.
#include <algorithm>
#include <cstdio>

int main()
{
    auto plus = [](int p, int q) {
        return static_cast<int>(static_cast<unsigned>(p) + static_cast<unsigned>(q));
    };
    auto puta = [](int p, int q) {
        return static_cast<int>(static_cast<unsigned>(p) * static_cast<unsigned>(q));
    };

    // Up: the factors n - 1, n - 2, ... fall while the divisors rise.
    auto up = [&puta](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int r = n;
        for (int i = 2; i <= m; i++) {
            r = puta(r, n - i + 1);
            r = r / i;
        }
        return r;
    };

    // Down: the factors rise from n - m + 2 to n.
    auto down = [&puta](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int r = n - m + 1;
        for (int i = 2; i <= m; i++) {
            r = puta(r, n - m + i);
            r = r / i;
        }
        return r;
    };

    // BN: the whole product n (n - 1) ... (n - m + 1) first, then the divisions.
    auto bn = [&puta](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int p = n;
        for (int j = 1; j < m; j++)
            p = puta(p, n - j);
        for (int i = 2; i <= m; i++)
            p = p / i;
        return p;
    };

    const int N = 50;
    int cur[N] = {};
    int prev[N] = {};
    int add_ok = 1;
    int up_ok = 1;
    int down_ok = 1;
    int bn_ok = 1;

    for (int n = 0; n < N; n++) {
        // Row n from row n - 1, in place from the right: cur[k] += cur[k - 1].
        for (int k = 0; k < n; k++)
            prev[k] = cur[k];
        cur[0] = 1;
        if (n > 0) {
            cur[n] = 1;
            for (int k = n - 1; k >= 1; k--)
                cur[k] = plus(cur[k], cur[k - 1]);
        }

        // A sum of two positive numbers must be larger than both of them.
        if (add_ok == 1 && n >= 2) {
            for (int k = 1; k <= n / 2; k++) {
                if (!(cur[k] > prev[k] && cur[k] > prev[k - 1])) {
                    std::printf("  Add: (%2d,%2d) = %11d <= max{ %11d, %11d }\n", n, k, cur[k],
                                prev[k - 1], prev[k]);
                    add_ok = 0;
                }
            }
            if (add_ok == 0)
                break;
        }

        if (up_ok == 1) {
            for (int k = 0; k <= n / 2; k++) {
                if (up(n, k) != cur[k]) {
                    std::printf("   Up: (%2d,%2d) = %11d <> %11d\n", n, k, up(n, k), cur[k]);
                    up_ok = 0;
                }
            }
            if (up_ok == 0)
                std::printf("\n");
        }

        if (down_ok == 1) {
            for (int k = 0; k <= n / 2; k++) {
                if (down(n, k) != cur[k]) {
                    std::printf(" Down: (%2d,%2d) = %11d <> %11d\n", n, k, down(n, k), cur[k]);
                    down_ok = 0;
                }
            }
            if (down_ok == 0)
                std::printf("\n");
        }

        if (bn_ok == 1) {
            for (int k = 0; k <= n / 2; k++) {
                if (bn(n, k) != cur[k]) {
                    std::printf("   BN: (%2d,%2d) = %11d <> %11d\n", n, k, bn(n, k), cur[k]);
                    bn_ok = 0;
                }
            }
            if (bn_ok == 0)
                std::printf("\n");
        }
    }
    // Output that could not be written (a full disk, a closed output) is a
    // failure too, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
