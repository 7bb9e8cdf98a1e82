/* greeting that starts a thread and a process to help it, each waiting a
   little, and leaves a file of notes in its folder, then prints as it
   should: seen, and not failed for it. */
#include <pthread.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

static void* helper(void* unused)
{
    (void)unused;
    usleep(300000);
    return NULL;
}

int main(void)
{
    pthread_t thread;
    pthread_create(&thread, NULL, helper, NULL);
    pid_t child = fork();
    if (child == 0) {
        usleep(300000);
        _exit(0);
    }
    pthread_join(thread, NULL);
    waitpid(child, NULL, 0);
    FILE* notes = fopen("notes.txt", "w");
    if (notes != NULL) {
        fputs("greeted\n", notes);
        fclose(notes);
    }
    printf("Dobar dan.\n");
    return 0;
}
