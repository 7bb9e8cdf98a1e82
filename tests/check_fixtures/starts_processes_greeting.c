/* greeting that starts processes until it may start no more, each of them
   waiting, and waits too: a fork bomb that keeps no core busy. */
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

int main(void)
{
    for (;;) {
        pid_t child = fork();
        if (child < 0)
            break;
        if (child == 0)
            break;
    }
    sleep(60);
    printf("Dobar dan.\n");
    return 0;
}
