// A name like markup: </script><script>alert(document.cookie)</script>
// and a comment that closes a tag: --></pre><b>bold</b>
// prime_by_trial, right but for a negative number, where it prints markup.
#include <stdio.h>

int main(void)
{
    int n;
    printf(" Upisi broj n: ");
    if (scanf("%d", &n) != 1) {
        fprintf(stderr, "Nije broj.</pre><script>alert(2)</script>\n");
        return 1;
    }
    if (n < 0) {
        printf(" </script><script>alert(3)</script><img src=x onerror=alert(4)>\n");
        return 0;
    }
    int prost = n >= 2 && (n == 2 || n % 2 != 0);
    for (int i = 3; prost && i <= n / i; i += 2) {
        if (n % i == 0)
            prost = 0;
    }
    printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
