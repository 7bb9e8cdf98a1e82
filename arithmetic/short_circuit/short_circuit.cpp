// short_circuit: || and && with post-increments: which operands are evaluated
//
// How || and && evaluate their operands.
//
// The left operand comes first; || stops at a true one and && at a false
// one, and the right operand is then never evaluated. An operand v++ adds
// 1 to v only when it is evaluated, so the values of a, b and c after an
// expression show which operands ran. && binds more tightly than ||:
// a++ || b++ && c++ means a++ || (b++ && c++). Both tables evaluate
// each row from the same starting values.
#include <cstdio>

// The compiler suggests parentheses around && inside ||; the expressions
// are written without them on purpose, as the headers print them.
#pragma GCC diagnostic ignored "-Wparentheses"

int main()
{
    // One table: for every start a, b, c in {0, 1}, the value x of the first
    // expression and a, b, c after it, then the same for y and the second.
    auto print_table = [](const char* header, auto expression_x, auto expression_y) {
        std::printf("\n");
        std::printf("  %s\n", header);
        std::printf("\n");
        std::printf("  a  b  c   x   a  b  c   y   a  b  c\n");
        std::printf(" ------------------------------------\n");
        for (int a0 = 0; a0 <= 1; a0++) {
            for (int b0 = 0; b0 <= 1; b0++) {
                for (int c0 = 0; c0 <= 1; c0++) {
                    int a = a0;
                    int b = b0;
                    int c = c0;
                    std::printf("  %d  %d  %d", a, b, c);
                    int x = expression_x(a, b, c);
                    std::printf("   %d   %d  %d  %d", x, a, b, c);
                    a = a0;
                    b = b0;
                    c = c0;
                    int y = expression_y(a, b, c);
                    std::printf("   %d   %d  %d  %d\n", y, a, b, c);
                }
            }
        }
    };

    print_table(
        "x = a++ || b++ && c++;  y = b++ && c++ || a++;",
        [](int& a, int& b, int& c) { return a++ || b++ && c++; },
        [](int& a, int& b, int& c) { return b++ && c++ || a++; });
    std::printf("\n");
    print_table(
        "x = a++ && b++ || c++;  y = b++ && a++ || c++;",
        [](int& a, int& b, int& c) { return a++ && b++ || c++; },
        [](int& a, int& b, int& c) { return b++ && a++ || c++; });

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
