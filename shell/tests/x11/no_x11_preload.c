/* Makes Xlib and the X shape extension unloadable through dlopen, as on a
 * system without them; everything else loads as usual. (The toolkit links
 * them directly, so they are in the process either way; what this tests is
 * the program's own run-time loading.) */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void *dlopen(const char *file, int mode) {
    static void *(*real_dlopen)(const char *, int);
    if (file && (strcmp(file, "libX11.so.6") == 0 || strcmp(file, "libXext.so.6") == 0)) return NULL;
    if (!real_dlopen) real_dlopen = (void *(*)(const char *, int))dlsym(RTLD_NEXT, "dlopen");
    return real_dlopen(file, mode);
}
