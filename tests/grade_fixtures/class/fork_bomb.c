/* prime_by_trial that starts processes without end. */
#include <unistd.h>
int main(void)
{
    for (;;)
        fork();
}
