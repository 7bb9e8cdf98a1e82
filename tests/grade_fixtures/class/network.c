/* prime_by_trial that opens a TCP connection to 127.0.0.1 first, and
   prints a line when it got one. */
#include <arpa/inet.h>
#include <stdio.h>
#include <sys/socket.h>
int main(void)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in to = {0};
    to.sin_family = AF_INET;
    to.sin_port = htons(47611);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, (struct sockaddr*)&to, sizeof to) == 0)
        printf("connected\n");
    return 0;
}
