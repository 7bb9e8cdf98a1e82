// greeting that computes the text and forgets to print it.
#include <cstring>

int main()
{
    const char* text = "Dobar dan.";
    return std::strlen(text) == 10 ? 0 : 1;
}
