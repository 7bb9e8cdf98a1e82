/* prime_by_trial that sleeps past every time limit. */
#include <unistd.h>
int main(void)
{
    sleep(100);
    return 0;
}
