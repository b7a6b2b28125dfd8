/* Counts the frames an OpenGL program presents, for programs that do not
 * say it themselves (XScreenSaver's hacks draw their rate into the picture).
 * Preloaded (LD_PRELOAD), it wraps eglSwapBuffers and glXSwapBuffers and
 * prints "fps N cpu-fps M" to standard error once a second, the same line
 * the engine logs: frames per second of the wall clock and per second of
 * the CPU time the process used.
 *     cc -shared -fPIC -O2 -o swapcount.so swapcount.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double seconds(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void counted(void)
{
    static double wallStart = -1, cpuStart;
    static int frames;
    const double wall = seconds(CLOCK_MONOTONIC);
    if (wallStart < 0) {
        wallStart = wall;
        cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
        return;
    }
    ++frames;
    if (wall - wallStart >= 1.0) {
        const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
        fprintf(stderr, "fps %.1f cpu-fps %.1f\n", frames / (wall - wallStart),
                frames / (cpu - cpuStart > 1e-6 ? cpu - cpuStart : 1e-6));
        wallStart = wall;
        cpuStart = cpu;
        frames = 0;
    }
}

unsigned eglSwapBuffers(void* display, void* surface)
{
    static unsigned (*real)(void*, void*);
    if (!real)
        real = (unsigned (*)(void*, void*))dlsym(RTLD_NEXT, "eglSwapBuffers");
    const unsigned result = real(display, surface);
    counted();
    return result;
}

void glXSwapBuffers(void* display, unsigned long drawable)
{
    static void (*real)(void*, unsigned long);
    if (!real)
        real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    real(display, drawable);
    counted();
}
