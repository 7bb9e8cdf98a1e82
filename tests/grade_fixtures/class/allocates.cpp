// prime_by_trial that allocates memory without bound, using all of it.
#include <cstring>
#include <vector>
int main()
{
    std::vector<char*> held;
    for (;;) {
        char* block = new char[1 << 20];
        std::memset(block, 1, 1 << 20);
        held.push_back(block);
    }
}
