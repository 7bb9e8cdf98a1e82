// A bubble sort whose swap loses a value: the temporary is not used.
#include <cstdio>

int main()
{
    int x[5] = {4, 2, 5, 1, 3};
    for (int i = 0; i < 5; i++) {
        for (int j = 0; j + 1 < 5 - i; j++) {
            if (x[j] > x[j + 1]) {
                int t = x[j];
                x[j] = x[j + 1];
                x[j + 1] = x[j];
                (void)t;
            }
        }
    }
    for (int i = 0; i < 5; i++)
        std::printf("%d ", x[i]);
    std::printf("\n");
    return 0;
}
