// greeting that declares its text twice: one compile error, and the
// compiler's note at the first declaration.
#include <cstdio>

int main()
{
    const char* text = "Dobar dan.\n";
    const char* text = "Dobar dan.\n";
    std::printf("%s", text);
    return 0;
}
