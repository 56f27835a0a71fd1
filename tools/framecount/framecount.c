/* Counts the frames a program shows: preloaded (LD_PRELOAD), it wraps glXSwapBuffers and
 * writes one line per full second to standard error, "frames N", with the count of
 * swaps in that second. Measures the real program, frame clock and all. With
 * FRAMECOUNT_EXIT_AT_FIRST set the program ends right after its first swap, so that
 * its run time is its start to the first frame shown. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <time.h>

typedef void (*SwapFn)(void*, unsigned long);

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static SwapFn real = NULL;
    static double secondStart = 0.0;
    static int count = 0;
    if (real == NULL) real = (SwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (real == NULL) return;
    real(display, drawable);
    if (getenv("FRAMECOUNT_EXIT_AT_FIRST") != NULL) _exit(0);
    const double t = now();
    if (secondStart == 0.0) secondStart = t;
    ++count;
    while (t - secondStart >= 1.0) {
        fprintf(stderr, "frames %d\n", count);
        count = 0;
        secondStart += 1.0;
    }
}
