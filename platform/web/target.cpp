// The SDL layer's side in a page: the browser paces the frames, owns full screen and the
// Escape key in it, and is handed every finished file (sdl/target.h).
#include "platform/sdl/target.h"

#include "platform/web/context_end.h"
#include "platform/web/display.h"
#include "platform/web/page.h"

#include <sys/stat.h>

void targetStarts()
{
    // Emscripten's file system starts with a mask that leaves every new file unreadable; the
    // program's files are the user's, readable as a desktop's usual mask leaves them.
    umask(022);
}

void targetEnds(int exitCode)
{
    tellPageTheEnd(exitCode);
}

namespace {

void (*releaseContext)() = nullptr;

} // namespace

void whenContextEnds(void (*release)())
{
    releaseContext = release;
}

// WebGL 1, SDL's default in a browser, which the drawing layer draws with; a browser has no
// other programs' windows.
void requestContextKind(bool) {}

// What the context made is taken down while it is current, and whatever was current before
// is current again, unless it was this one.
void contextGoes(HGLRC__ &context)
{
    if (!releaseContext)
        return;
    SDL_Window *window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(context.window, context.context);
    releaseContext();
    if (current == context.context)
        SDL_GL_MakeCurrent(window, nullptr);
    else
        SDL_GL_MakeCurrent(window, current);
}

// The swap waits for the browser's next frame (afterSwap): no interval.
void prepareSwaps(HDC__ &) {}

void afterSwap(HDC__ &)
{
    // The browser shows the frame once the program gives it its turn, and paces the frames to
    // its display: the swap returns at its next frame.
    waitForBrowserFrame(true);
    followThePage();
}

// A canvas in a page keeps the size it was made with, until the page fits it anew.
Uint32 ownWindowFlags(bool framed)
{
    return framed ? 0 : SDL_WINDOW_BORDERLESS;
}

// The tab's title is the page's: a window's title would replace it.
const char *ownWindowTitle(const char *)
{
    return nullptr;
}

// The browser's full screen is the page's, entered already (display.cpp).
void enterFullScreen(SDL_Window *, const SDL_DisplayMode &) {}

// In the browser's full screen Escape is the browser's: it leaves full screen, and the window
// follows as it does on F1 (display.cpp); it does not end the program. Nor does the same key
// held on after full screen has gone: the first Escape ends a program, so its repeats say
// nothing more.
bool targetKeepsKey(WPARAM key, bool down, bool repeat)
{
    if (key != VK_ESCAPE || !(inBrowserFullScreen() || repeat))
        return false;
    if (down && !repeat)
        leaveBrowserFullScreen();
    return true;
}

// The browser's events come in between its frames: one frame's wait, and the caller looks
// again.
bool waitForEvent(int)
{
    waitForBrowserFrame(false);
    followThePage();
    return true;
}

// A page's files live in memory until the browser has them: a finished file is the user's
// download.
bool fileFinished(const std::string &path, std::string &why)
{
    if (offerDownload(path.c_str()))
        return true;
    why = "the browser could not be given the file";
    std::remove(path.c_str());
    return false;
}

// The browser draws no frames for a page it does not show, so a hidden page waits in its
// frames; nothing more is needed to see a window covered.
void watchVisibility(SDL_Window *) {}
void noteSystemEvent(const SDL_Event &) {}
bool windowObscured(SDL_Window *)
{
    return false;
}
