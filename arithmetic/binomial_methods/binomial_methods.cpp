// binomial_methods: where four ways of computing binomial coefficients first
// overflow 32 bits
//
// Where 32-bit arithmetic first goes wrong in four ways of computing the
// binomial coefficients (n, k).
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
    auto times = [](int p, int q) {
        return static_cast<int>(static_cast<unsigned>(p) * static_cast<unsigned>(q));
    };

    // Up: the factors n - 1, n - 2, ... fall while the divisors rise.
    auto up = [&times](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int r = n;
        for (int i = 2; i <= m; i++) {
            r = times(r, n - i + 1);
            r = r / i;
        }
        return r;
    };

    // Down: the factors rise from n - m + 2 to n.
    auto down = [&times](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int r = n - m + 1;
        for (int i = 2; i <= m; i++) {
            r = times(r, n - m + i);
            r = r / i;
        }
        return r;
    };

    // BN: the whole product n (n - 1) ... (n - m + 1) first, then the divisions.
    auto bn = [&times](int n, int k) {
        if (n < 0 || k < 0 || k > n)
            return 0;
        int m = std::min(k, n - k);
        if (m == 0)
            return 1;
        int p = n;
        for (int j = 1; j < m; j++)
            p = times(p, n - j);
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

    // Compares a method with row n of the triangle while it has been right
    // so far: prints every coefficient of the row that it gets wrong, then
    // an empty line, and marks it as failed.
    auto check_method = [&cur](const char* name, auto method, int n, int& ok) {
        if (ok == 0)
            return;
        for (int k = 0; k <= n / 2; k++) {
            if (method(n, k) != cur[k]) {
                std::printf("%5s: (%2d,%2d) = %11d <> %11d\n", name, n, k, method(n, k), cur[k]);
                ok = 0;
            }
        }
        if (ok == 0)
            std::printf("\n");
    };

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

        check_method("Up", up, n, up_ok);
        check_method("Down", down, n, down_ok);
        check_method("BN", bn, n, bn_ok);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
