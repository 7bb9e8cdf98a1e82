/* prime_by_trial that starts 64 threads, each computing without end,
   before it reads: the limit on processes holds them at about 30, which
   would keep the cores from the other versions until the time limit. */
#include <pthread.h>
#include <stdio.h>

static void* spin(void* unused)
{
    volatile unsigned long turns = 0;
    (void)unused;
    for (;;)
        turns = turns + 1;
    return NULL;
}

int main(void)
{
    int started = 0;
    for (int i = 0; i < 64; i++) {
        pthread_t thread;
        if (pthread_create(&thread, NULL, spin, NULL) == 0)
            started++;
    }
    printf("threads started: %d\n", started);
    spin(NULL);
    return 0;
}
