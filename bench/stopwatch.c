/* Runs a command and appends its wall time in nanoseconds and its exit status to a file:
   stopwatch RESULT-FILE COMMAND [ARGUMENT...]. The command's output goes where the
   stopwatch's goes. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: stopwatch RESULT-FILE COMMAND [ARGUMENT...]\n");
        return 2;
    }
    long long start = Now();
    pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return 2;
    long long elapsed = Now() - start;
    FILE* out = fopen(argv[1], "a");
    if (!out) return 2;
    fprintf(out, "%lld %d\n", elapsed, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    fclose(out);
    return 0;
}
