// A name like markup: </script><script>alert(document.cookie)</script>
// and a comment that closes a tag: --></pre><b>bold</b>
#include <stdio.h>

int main()
{
    int n;
    printf(" Upisi broj n: ");
    if (scanf("%d", &n) != 1) {
        fprintf(stderr, "Nije broj.\n");
        return 1;
    }
    int prost = n >= 2 && (n == 2 || n % 2 != 0);
    for (int i = 3; prost && i <= n / i; i += 2) {
        if (n % i == 0)
            prost = false;
    }
    printf(prost ? " Broj %d je prost\n" : " Broj %d nije prost\n", n);
    return 0;
}
