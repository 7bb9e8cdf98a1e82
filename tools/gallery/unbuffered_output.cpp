// Linked into each program whose run the stepper records: standard output
// is unbuffered from before main, so that after every step the file it
// writes to holds all that the program has printed so far.
#include <cstdio>

namespace {
const int unbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0);
}
