/* greeting that starts processes until it may start no more, each of them
   waiting, then greets: a fork bomb that keeps no core busy. */
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

int main(void)
{
    for (;;) {
        pid_t child = fork();
        if (child < 0)
            break;
        if (child == 0) {
            sleep(60);
            return 0;
        }
    }
    printf("Dobar dan.\n");
    return 0;
}
