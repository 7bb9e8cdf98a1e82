// char_array_print: a four-letter array with no terminator, printed with
// precisions
//
// A four-letter array with no room for a terminator.
//
// "%.4s" prints the whole array and stops at its end; "%.2s" from the
// second element prints e and r. Without a precision, printf would search
// past the array for a '\0' that is not there.
#include <cstdio>

int main()
{
    const char x[4] = {'c', 'e', 'r', 'n'};

    std::printf("%.4s, %.2s\n", x, &x[1]);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "Greska: ispis nije uspio.\n");
        return 1;
    }
    return 0;
}
