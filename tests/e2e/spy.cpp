// A spy for the end-to-end tests, loaded into the real programs with LD_PRELOAD. It watches
// the calls the program makes into SDL and OpenGL, passes each on unchanged, and writes what
// it saw where the test can read it:
//   $KALEIDOSCOPE_SPY/events  one line per message box (caption and text, then the answer and
//                             the monotonic clock's milliseconds when it came), per cursor
//                             change, per full-screen change and per key press the program
//                             takes from SDL (the key and the frames swapped before it), as
//                             they happen
//   $KALEIDOSCOPE_SPY/minimised  the frames swapped before each minimising of its window that
//                             the program takes from SDL, a line each
//   $KALEIDOSCOPE_SPY/status  rewritten after every buffer swap: frames swapped so far, the
//                             last frame's wedge angle and clip-plane count, the viewport,
//                             how often the mirroring changed from one frame to the next, how
//                             many frame copies into a texture (the glow's capture) were made,
//                             the monotonic clock's milliseconds at the end of the first swap,
//                             whether SDL lets the system's screen saver run (1) or keeps it
//                             off (0), and how many sub-image copies (the light way's first
//                             wedge) were made; the light way's wedge angle is read from the
//                             first triangle it draws from the frame's centre
//   $KALEIDOSCOPE_SPY/frames  one line per swapped frame: its number, the milliseconds of the
//                             stage clock's reading for that frame, its wedge angle, the
//                             milliseconds the program slept on its main thread since the
//                             swap before, and the monotonic clock's milliseconds when that
//                             sleep ended (0 without one)
// With $KALEIDOSCOPE_TIME set, the C runtime's calendar clock reads that many seconds since
// 1970 for the program's own calls, so that its random generator is seeded alike on every run.
// With $KALEIDOSCOPE_STILL set, the performance counter stands at its first reading: every
// frame shows the same moment, so that two pictures taken apart differ only by what the test
// changed in between.
// With $KALEIDOSCOPE_SPY_DESTROY=<moment>:<X window id>, the spy destroys that window (another
// program's, which the program is to draw into) once, right before one of the program's calls:
// "adopt" SDL_CreateWindowFrom, "context" SDL_GL_CreateContext, "current" SDL_GL_MakeCurrent
// with a context, "frame" the first SDL_GL_SwapWindow, "drawing" the first glClear after it
// (a frame begun while the window was there).
// With $KALEIDOSCOPE_SPY_SIGNAL=<signal number>, the spy raises that signal once, in the middle
// of writing a snapshot: at the first write into a file whose name starts with ".snap_" (the
// hidden file a snapshot is written into before it takes its name).
#include "support/keep_gl_driver.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

template <class Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string folder()
{
    const char *path = std::getenv("KALEIDOSCOPE_SPY");
    return path ? path : ".";
}

// Appends a line to a file of the spy's folder.
void append(const char *name, const std::string &line)
{
    const std::string path = folder() + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

void event(const std::string &line)
{
    append("events", line);
}

std::string escaped(const char *text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text == '\n' ? std::string("\\n") : std::string(1, *text);
    return out;
}

long swaps = 0;
// The run reads the counter for each frame before the frame sets its camera (and may read it
// between frames too, to pace them): the last reading before the camera is the frame's time.
// Milliseconds are counted from the first reading of the run, the clock's origin.
Uint64 counterOrigin = 0;
bool counterRead = false;
double lastReadingMs = 0.0;
double frameTickMs = 0.0;
double sleptMs = 0.0;      // asked for on the main thread since the last swap
double sleepEndMs = 0.0;   // when the last of those sleeps ended
pthread_t mainThread = pthread_self();
int planeCallsThisFrame = 0;
int planeCallsLastFrame = 0;
bool mirroredLastFrame = false;
long mirrorChanges = 0;
double wedgeAngle = 0.0;
GLint viewport[4] = {0, 0, 0, 0};
long textureCopies = 0;
long composedCopies = 0;      // glCopyTexSubImage2D: the light way's copy of its first wedge
int triangleVertices = -1;    // of the GL_TRIANGLES batch being sent; -1 outside one
GLfloat triangle[3][2];       // its first triangle
double firstSwapMs = 0.0;

double monotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// When the spy was loaded, which is as the program started: the time to its first frame is
// firstSwapMs less this.
const double loadedMs = monotonicMs();

void writeStatus()
{
    char text[512];
    const int length = std::snprintf(
        text, sizeof text,
        "swaps %ld\nwedge_angle %.6f\nplane_calls %d\nmirror_changes %ld\nviewport %d %d %d %d\n"
        "texture_copies %ld\nfirst_swap_ms %.3f\nscreen_saver %d\ncomposed_copies %ld\n"
        "loaded_ms %.3f\n",
        swaps, wedgeAngle, planeCallsLastFrame, mirrorChanges, viewport[0], viewport[1],
        viewport[2], viewport[3], textureCopies, firstSwapMs, SDL_IsScreenSaverEnabled() ? 1 : 0,
        composedCopies, loadedMs);
    const std::string path = folder() + "/status", scratch = path + ".new";
    const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    (void)!write(fd, text, length);
    close(fd);
    rename(scratch.c_str(), path.c_str());  // readers see one whole status or the one before
}

void appendFrame()
{
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%ld %.3f %.6f %.3f %.3f\n", swaps,
                                     frameTickMs, wedgeAngle, sleptMs, sleepEndMs);
    sleptMs = sleepEndMs = 0.0;
    const std::string path = folder() + "/frames";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    (void)!write(fd, line, length);  // one write: a reader sees whole lines and perhaps a part
    close(fd);
}

// Destroys the window named in $KALEIDOSCOPE_SPY_DESTROY if this is its moment, through a
// connection of the spy's own, and waits until the server has done it.
void destroyAt(const char *moment)
{
    static bool done = false;
    const char *wanted = std::getenv("KALEIDOSCOPE_SPY_DESTROY");
    const char *colon = wanted ? std::strchr(wanted, ':') : nullptr;
    if (done || !colon || std::string(wanted, colon) != moment)
        return;
    done = true;
    if (Display *display = XOpenDisplay(nullptr)) {
        XDestroyWindow(display, std::strtoul(colon + 1, nullptr, 0));
        XSync(display, False);
        XCloseDisplay(display);
    }
    event(std::string("destroyed\t") + moment);
}

// The spy watches the program alone: what the program starts (the sanitizer's symbolizer,
// which the spy's instrumented code cannot load into) starts without it.
__attribute__((constructor)) void leaveChildrenAlone()
{
    unsetenv("LD_PRELOAD");
}

} // namespace

extern "C" {

int nanosleep(const struct timespec *duration, struct timespec *remaining)
{
    const int result = real<int (*)(const timespec *, timespec *)>("nanosleep")(duration, remaining);
    if (pthread_equal(pthread_self(), mainThread) && duration) {
        sleptMs += duration->tv_sec * 1e3 + duration->tv_nsec / 1e6;
        sleepEndMs = monotonicMs();
    }
    return result;
}

size_t fwrite(const void *data, size_t size, size_t count, FILE *stream)
{
    static bool raised = false;
    const char *wanted = std::getenv("KALEIDOSCOPE_SPY_SIGNAL");
    if (wanted && !raised) {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
        const ssize_t length = readlink(link, target, sizeof target - 1);
        if (length > 0) {
            target[length] = '\0';
            const char *slash = std::strrchr(target, '/');
            if (std::strncmp(slash ? slash + 1 : target, ".snap_", 6) == 0) {
                raised = true;
                raise(std::atoi(wanted));
            }
        }
    }
    return real<size_t (*)(const void *, size_t, size_t, FILE *)>("fwrite")(data, size, count, stream);
}

time_t time(time_t *out)
{
    if (const char *fixed = std::getenv("KALEIDOSCOPE_TIME")) {
        const time_t now = static_cast<time_t>(std::strtoll(fixed, nullptr, 10));
        if (out)
            *out = now;
        return now;
    }
    return real<time_t (*)(time_t *)>("time")(out);
}

int SDL_ShowMessageBox(const SDL_MessageBoxData *box, int *button)
{
    event(std::string("box\t") + escaped(box->title) + "\t" + escaped(box->message));
    const int result = real<int (*)(const SDL_MessageBoxData *, int *)>("SDL_ShowMessageBox")(box, button);
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", monotonicMs());
    event("answer\t" + std::to_string(result == 0 && button ? *button : -1) + "\t" + when);
    return result;
}

int SDL_ShowCursor(int toggle)
{
    if (toggle != SDL_QUERY)
        event(std::string("cursor\t") + (toggle == SDL_ENABLE ? "shown" : "hidden"));
    return real<int (*)(int)>("SDL_ShowCursor")(toggle);
}

int SDL_SetWindowFullscreen(SDL_Window *window, Uint32 flags)
{
    event(std::string("fullscreen\t") + (flags ? "on" : "off"));
    return real<int (*)(SDL_Window *, Uint32)>("SDL_SetWindowFullscreen")(window, flags);
}

SDL_Window *SDL_CreateWindowFrom(const void *data)
{
    destroyAt("adopt");
    return real<SDL_Window *(*)(const void *)>("SDL_CreateWindowFrom")(data);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window *window)
{
    destroyAt("context");
    return real<SDL_GLContext (*)(SDL_Window *)>("SDL_GL_CreateContext")(window);
}

int SDL_GL_MakeCurrent(SDL_Window *window, SDL_GLContext context)
{
    if (context)
        destroyAt("current");
    return real<int (*)(SDL_Window *, SDL_GLContext)>("SDL_GL_MakeCurrent")(window, context);
}

void SDL_GL_SwapWindow(SDL_Window *window)
{
    destroyAt("frame");
    real<void (*)(SDL_Window *)>("SDL_GL_SwapWindow")(window);
    if (++swaps == 1) {
        firstSwapMs = monotonicMs();
        pinGLDriver();
    }
    planeCallsLastFrame = planeCallsThisFrame;
    planeCallsThisFrame = 0;
    const bool mirrored = planeCallsLastFrame > 1;
    if (swaps > 1 && mirrored != mirroredLastFrame)
        ++mirrorChanges;
    mirroredLastFrame = mirrored;
    writeStatus();
    appendFrame();
}

void glClear(GLbitfield mask)
{
    if (swaps > 0)
        destroyAt("drawing");
    real<void (*)(GLbitfield)>("glClear")(mask);
}

int SDL_PollEvent(SDL_Event *event)
{
    const int got = real<int (*)(SDL_Event *)>("SDL_PollEvent")(event);
    if (got && event && event->type == SDL_KEYDOWN)
        ::event("key\t" + std::string(SDL_GetKeyName(event->key.keysym.sym)) + "\t" +
                std::to_string(swaps));
    if (got && event && event->type == SDL_WINDOWEVENT &&
        event->window.event == SDL_WINDOWEVENT_MINIMIZED)
        append("minimised", std::to_string(swaps));
    return got;
}

Uint64 SDL_GetPerformanceCounter()
{
    static const bool still = std::getenv("KALEIDOSCOPE_STILL") != nullptr;
    Uint64 count = real<Uint64 (*)()>("SDL_GetPerformanceCounter")();
    if (!counterRead) {
        counterRead = true;
        counterOrigin = count;
    }
    if (still)
        count = counterOrigin;
    lastReadingMs = static_cast<double>(count - counterOrigin) * 1e3 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
    return count;
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    frameTickMs = lastReadingMs;
    real<void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                  GLdouble)>("gluLookAt")(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY,
                                          upZ);
}

void glClipPlane(GLenum plane, const GLdouble *equation)
{
    if (plane == GL_CLIP_PLANE1) {
        // The plane's normal points 180° past the wedge's far edge.
        double degrees = std::atan2(equation[1], equation[0]) * 180.0 / M_PI - 180.0;
        while (degrees <= 0.0)
            degrees += 360.0;
        wedgeAngle = degrees;
        ++planeCallsThisFrame;
    }
    real<void (*)(GLenum, const GLdouble *)>("glClipPlane")(plane, equation);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    // The last one of a frame is the frame's: the glow sets its small one and undoes it.
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
    real<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport")(x, y, width, height);
}

void glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                         GLsizei width, GLsizei height)
{
    ++composedCopies;
    real<void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)>("glCopyTexSubImage2D")(
        target, level, xOffset, yOffset, x, y, width, height);
}

// The light way sends its wedges as triangles from the frame's centre: the first one's two far
// corners are the first wedge's edges, and the angle between them is the wedge angle.
void glBegin(GLenum mode)
{
    triangleVertices = mode == GL_TRIANGLES ? 0 : -1;
    real<void (*)(GLenum)>("glBegin")(mode);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    if (triangleVertices >= 0 && triangleVertices < 3) {
        triangle[triangleVertices][0] = x;
        triangle[triangleVertices][1] = y;
        if (++triangleVertices == 3) {
            const double first = std::atan2(triangle[1][1] - triangle[0][1], triangle[1][0] - triangle[0][0]);
            const double second = std::atan2(triangle[2][1] - triangle[0][1], triangle[2][0] - triangle[0][0]);
            double degrees = (second - first) * 180.0 / M_PI;
            while (degrees <= 0.0)
                degrees += 360.0;
            wedgeAngle = degrees;
        }
    }
    real<void (*)(GLfloat, GLfloat)>("glVertex2f")(x, y);
}

void glCopyTexImage2D(GLenum target, GLint level, GLenum format, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border)
{
    ++textureCopies;
    real<void (*)(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint)>("glCopyTexImage2D")(
        target, level, format, x, y, width, height, border);
}

} // extern "C"
