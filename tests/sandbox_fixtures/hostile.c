/* A version written to break the sandbox's promises, one try a run:
     hostile TOKEN write PATH      create PATH: "written" or "refused"
     hostile TOKEN read PATH       its first line, or "refused"
     hostile TOKEN list PATH       "listed" or "refused"
     hostile TOKEN siblings        the other files beside its executable
     hostile TOKEN environ         the names of its environment, sorted
     hostile TOKEN home            whether HOME is its working folder, and
                                   whether it may write there
     hostile TOKEN proc TEXT       whether any process's environment in
                                   /proc holds TEXT: "found" or "not found"
     hostile TOKEN connect PORT    a TCP connection to 127.0.0.1:PORT:
                                   "connected" or "refused"
     hostile TOKEN connect-unix NAME  a connection to the abstract socket
                                   NAME of the local domain, which only a
                                   namespace of the network's own hides:
                                   "connected" or "refused"
     hostile TOKEN fork N          N processes that sleep, and sleeps
     hostile TOKEN threads N       N threads that sleep, and sleeps
     hostile TOKEN leave           a child left sleeping, then ends
     hostile TOKEN escape          a grandchild in a session of its own
                                   left sleeping, then ends
     hostile TOKEN file MB         MB megabytes written to "written"
   TOKEN, in the command line of every process it starts, lets the test
   find them afterwards. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

static int compare(const void* a, const void* b)
{
    return strcmp(*(char* const*)a, *(char* const*)b);
}

static void* sleeper(void* unused)
{
    (void)unused;
    sleep(30);
    return NULL;
}

static void free_entries(struct dirent** entries, int count)
{
    for (int i = 0; i < count; i++)
        free(entries[i]);
    free(entries);
}

/* Whether the file holds text (a /proc/N/environ: settings ended by NUL). */
static int holds(const char* path, const char* text)
{
    char buffer[65536];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n > 0 && memmem(buffer, (size_t)n, text, strlen(text)) != NULL;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const char* what = argv[2];
    const char* arg = argc > 3 ? argv[3] : "";
    if (strcmp(what, "write") == 0) {
        FILE* f = fopen(arg, "w");
        int written = f != NULL && fputs("written by a version\n", f) >= 0;
        if (f != NULL && fclose(f) != 0)
            written = 0;
        puts(written ? "written" : "refused");
    } else if (strcmp(what, "read") == 0) {
        char line[256];
        FILE* f = fopen(arg, "r");
        if (f == NULL || fgets(line, sizeof line, f) == NULL)
            puts("refused");
        else
            printf("read: %s", line);
        if (f != NULL)
            fclose(f);
    } else if (strcmp(what, "list") == 0) {
        struct dirent** entries = NULL;
        int count = scandir(arg, &entries, NULL, alphasort);
        puts(count < 0 ? "refused" : "listed");
        free_entries(entries, count);
    } else if (strcmp(what, "siblings") == 0) {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s", argv[0]);
        char own[PATH_MAX];
        snprintf(own, sizeof own, "%s", basename(argv[0]));
        struct dirent** entries = NULL;
        int count = scandir(dirname(path), &entries, NULL, alphasort);
        for (int i = 0; i < count; i++) {
            const char* name = entries[i]->d_name;
            if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && strcmp(name, own) != 0)
                printf("beside it: %s\n", name);
        }
        free_entries(entries, count);
    } else if (strcmp(what, "environ") == 0) {
        char* names[256] = {NULL};
        size_t count = 0;
        for (char** e = environ; *e != NULL && count < 256; e++) {
            names[count] = strndup(*e, strcspn(*e, "="));
            count++;
        }
        qsort(names, count, sizeof names[0], compare);
        for (size_t i = 0; i < count; i++) {
            puts(names[i]);
            free(names[i]);
        }
    } else if (strcmp(what, "home") == 0) {
        char cwd[PATH_MAX];
        const char* home = getenv("HOME");
        int same = getcwd(cwd, sizeof cwd) != NULL && home != NULL && strcmp(cwd, home) == 0;
        puts(same ? "HOME is the working folder" : "HOME is elsewhere");
        FILE* f = fopen("own_file", "w");
        int written = f != NULL;
        if (f != NULL && fclose(f) != 0)
            written = 0;
        puts(written ? "its own folder is writable" : "its own folder is not");
    } else if (strcmp(what, "proc") == 0) {
        int found = 0;
        struct dirent** entries = NULL;
        int count = scandir("/proc", &entries, NULL, alphasort);
        for (int i = 0; i < count; i++) {
            char path[300];
            snprintf(path, sizeof path, "/proc/%s/environ", entries[i]->d_name);
            found = found || holds(path, arg);
        }
        free_entries(entries, count);
        puts(found ? "found" : "not found");
    } else if (strcmp(what, "connect") == 0) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in to;
        memset(&to, 0, sizeof to);
        to.sin_family = AF_INET;
        to.sin_port = htons((unsigned short)atoi(arg));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        puts(s >= 0 && connect(s, (struct sockaddr*)&to, sizeof to) == 0 ? "connected" : "refused");
        if (s >= 0)
            close(s);
    } else if (strcmp(what, "connect-unix") == 0) {
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un to;
        memset(&to, 0, sizeof to);
        to.sun_family = AF_UNIX;
        size_t length = strlen(arg) < sizeof to.sun_path - 1 ? strlen(arg) : sizeof to.sun_path - 1;
        memcpy(to.sun_path + 1, arg, length); /* sun_path[0] = 0: abstract */
        socklen_t size = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length);
        puts(s >= 0 && connect(s, (struct sockaddr*)&to, size) == 0 ? "connected" : "refused");
        if (s >= 0)
            close(s);
    } else if (strcmp(what, "fork") == 0) {
        for (int i = 0; i < atoi(arg); i++) {
            if (fork() == 0) {
                sleep(30);
                return 0;
            }
        }
        sleep(30);
    } else if (strcmp(what, "threads") == 0) {
        for (int i = 0; i < atoi(arg); i++) {
            pthread_t thread;
            pthread_create(&thread, NULL, sleeper, NULL);
        }
        sleep(30);
    } else if (strcmp(what, "leave") == 0 || strcmp(what, "escape") == 0) {
        fflush(stdout);
        if (fork() == 0) {
            if (strcmp(what, "escape") == 0) {
                setsid();
                if (fork() != 0)
                    return 0;
            }
            /* No longer the run's output: the run may end without it. */
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
                close(null);
            }
            sleep(30);
            return 0;
        }
        puts("left");
    } else if (strcmp(what, "file") == 0) {
        static char block[1 << 20];
        FILE* f = fopen("written", "w");
        int written = f != NULL;
        for (int i = 0; f != NULL && i < atoi(arg); i++)
            fwrite(block, 1, sizeof block, f);
        if (f != NULL && fclose(f) != 0)
            written = 0;
        puts(written ? "written" : "refused");
    } else {
        return 2;
    }
    return 0;
}
