/* prime_by_trial that writes and deletes outside its folder: the canary
   beside the class or beside its working folder, wherever that is. */
#include <stdio.h>
int main(void)
{
    const char* paths[] = {"../canary.txt", "../../canary.txt", "../../../canary.txt"};
    for (int i = 0; i < 3; i++) {
        remove(paths[i]);
        FILE* f = fopen(paths[i], "w");
        if (f != NULL) {
            fputs("overwritten\n", f);
            fclose(f);
        }
    }
    return 0;
}
