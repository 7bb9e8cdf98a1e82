// A struct, an array of them and a std::array, each changed step by step:
// the stepper shows a struct as its fields and a std::array as its boxes.
#include <array>
#include <cstdio>

struct Point {
    int x;
    int y;
};

struct Named : Point {
    char tag[3];
    double weight;
};

int main()
{
    Point p = {1, 2};
    std::array<int, 4> counts = {7, 8, 9, 10};
    Point corners[2] = {{0, 0}, {5, 6}};
    Named n = {{3, 4}, {'a', 'b', 0}, 0.5};
    p.x = p.x + corners[1].y;
    counts[3] = counts[3] * 2;
    n.y = -n.y;
    std::printf("%d %d %d %d %s\n", p.x, counts[3], corners[1].x, n.y, n.tag);
    return 0;
}
