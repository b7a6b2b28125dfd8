/* The glimmerdeck executable, and every installed TITLE.scr: a small first
 * stage that needs only the C library. The program itself is
 * runtime/lib/libglimmerdeck.so, which finds the rest of the bundled runtime
 * beside it (RUNPATH $ORIGIN); this stage loads it and runs its main() in
 * this same process, so the program still knows itself by this file's path
 * (its ProgramFolder, its DataFolder) and the environment stays untouched.
 *
 * Where the runtime is: for TITLE.scr, in its DataFolder (TITLE/runtime);
 * for the editor, beside it (runtime/). */
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static const char Library[] = "/runtime/lib/libglimmerdeck.so";

int main(int argc, char* argv[])
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - sizeof Library - 1);
    if (n <= 0) {
        fprintf(stderr, "glimmerdeck: cannot find its own file (/proc/self/exe)\n");
        return 127;
    }
    self[n] = '\0';
    char* slash = strrchr(self, '/');
    char* dot = strrchr(slash, '.');

    char candidates[2][PATH_MAX];
    int count = 0;
    if (dot && dot > slash + 1) {
        memcpy(candidates[count], self, (size_t)(dot - self));
        strcpy(candidates[count] + (dot - self), Library);
        ++count;
    }
    memcpy(candidates[count], self, (size_t)(slash - self));
    strcpy(candidates[count] + (slash - self), Library);
    ++count;

    for (int i = 0; i < count; ++i) {
        if (access(candidates[i], R_OK) != 0)
            continue;
        void* program = dlopen(candidates[i], RTLD_NOW | RTLD_GLOBAL);
        if (!program) {
            fprintf(stderr, "%s: cannot start: %s\n", self, dlerror());
            return 127;
        }
        int (*programMain)(int, char**) = (int (*)(int, char**))dlsym(program, "main");
        if (!programMain) {
            fprintf(stderr, "%s: %s holds no program\n", self, candidates[i]);
            return 127;
        }
        return programMain(argc, argv);
    }
    fprintf(stderr, "%s: its runtime is missing (%s%s%s)\n", self, candidates[0], count > 1 ? " or " : "",
            count > 1 ? candidates[1] : "");
    return 127;
}
