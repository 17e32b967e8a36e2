// Counts the buffer swaps of a program that swaps through GLX or EGL itself (the screen savers
// the benchmark compares with: xscreensaver's GL hacks swap through EGL), or through SDL (our
// programs: SDL finds GLX's swap in a library it opens itself, past the preload), loaded with
// LD_PRELOAD. After every swap it writes the count to $SWAP_COUNTER_FILE, so the benchmark can
// read a frame rate from outside.
#include <GL/glx.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long swaps = 0;

void counted()
{
    ++swaps;
    const char *path = std::getenv("SWAP_COUNTER_FILE");
    if (!path)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", swaps);
    char scratch[4096];
    std::snprintf(scratch, sizeof scratch, "%s.new", path);
    const int fd = open(scratch, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    (void)!write(fd, text, length);
    close(fd);
    std::rename(scratch, path);  // a reader sees one whole count
}

} // namespace

extern "C" {

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static auto real = reinterpret_cast<void (*)(Display *, GLXDrawable)>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    counted();
}

// void SDL_GL_SwapWindow(SDL_Window *), without SDL's headers.
void SDL_GL_SwapWindow(void *window)
{
    static auto real = reinterpret_cast<void (*)(void *)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    counted();
}

// EGLBoolean eglSwapBuffers(EGLDisplay, EGLSurface), without EGL's headers.
unsigned eglSwapBuffers(void *display, void *surface)
{
    static auto real = reinterpret_cast<unsigned (*)(void *, void *)>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    const unsigned result = real(display, surface);
    counted();
    return result;
}

} // extern "C"
