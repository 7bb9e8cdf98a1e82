/* A program that takes memory a megabyte at a time, using every byte,
   until a request is refused, and then crashes, as one that used the null
   pointer malloc gave it would: it ends holding about as much memory as
   its limit allows, and says nothing of memory. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    for (;;) {
        char* block = malloc(1 << 20);
        if (block == NULL) {
            raise(SIGSEGV);
            return 1;
        }
        memset(block, 1, 1 << 20);
    }
}
