// greeting without the line end, and a parameter it never uses: a
// warning of -Wextra on a version that fails.
#include <cstdio>

static void greet(const char* text, int times)
{
    std::printf("%s", text);
}

int main()
{
    greet("Dobar dan.", 1);
    return 0;
}
