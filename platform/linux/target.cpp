// The SDL layer's side on the Linux desktop: X windows, display modes and swaps that wait for
// the display's refresh (sdl/target.h).
#include "platform/sdl/target.h"

#include "platform/other_windows.h"
#include "platform/sdl/layer_surfaces.h"

#include <csignal>

namespace {

// How long WaitMessage sleeps between looks for events while we draw on another program's
// window: short beside a person's notice, long beside the processor's.
constexpr Uint32 kOtherWindowPollMilliseconds = 20;

// SIGHUP (the terminal or the session the program was started from went away) ends the
// program as SIGTERM does: as a quit taken between frames, after the snapshot in hand is
// written whole and in place, so that no half-written file stays behind. Before the display
// is open, and wherever SIGTERM is not handled, it ends it as SIGTERM would.
extern "C" void hangUp(int)
{
    raise(SIGTERM);
}

} // namespace

void targetStarts()
{
    // A program started to ignore SIGHUP (nohup) goes on ignoring it.
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction asTermination {};
    asTermination.sa_handler = hangUp;
    sigemptyset(&asTermination.sa_mask);
    asTermination.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &asTermination, nullptr);
}

void targetEnds(int) {}

void requestContextKind(bool otherProgramsWindow)
{
    // A compatibility context: OpenGL 1.1 calls and the extension string. On another program's
    // window no profile is asked for: the context is made for the window's own visual (the
    // legacy path, which xscreensaver's choice of a GL visual is made for).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        otherProgramsWindow ? 0 : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// What a context made goes with it.
void contextGoes(HGLRC__ &) {}

// Swaps wait for the display's refresh, as WGL's default swap interval of 1 makes them on
// Windows. The interval belongs to the context current on the window, so each context made
// current asks again; the pacer steps in where the driver cannot wait.
void prepareSwaps(HDC__ &dc)
{
    const bool pacing = swapPacing();
    const bool driverSyncs = SDL_GL_SetSwapInterval(pacing ? 1 : 0) == 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(dc.window->sdl);
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    dc.pacer.setRefreshRate(known ? mode.refresh_rate : 0);
    dc.pacer.setDriverSyncs(driverSyncs);
}

void afterSwap(HDC__ &dc)
{
    if (swapPacing())
        dc.pacer.afterSwap();
}

Uint32 ownWindowFlags(bool framed)
{
    return framed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
}

void enterFullScreen(SDL_Window *window, const SDL_DisplayMode &mode)
{
    SDL_SetWindowDisplayMode(window, &mode);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

const char *ownWindowTitle(const char *title)
{
    return title;
}

bool ownClientSize(bool, int &, int &)
{
    return false;
}

bool targetKeepsKey(WPARAM, bool, bool)
{
    return false;
}

bool waitForEvent(int timeoutMs)
{
    if (layerShellOpen())
        return pumpLayerShell(timeoutMs);
    if (!drawingOnOtherWindow()) {
        if (timeoutMs < 0)
            return SDL_WaitEvent(nullptr) != 0;
        SDL_WaitEventTimeout(nullptr, timeoutMs);  // 0 for the time run out, or for a failure
        return true;
    }
    // SDL wakes a thread asleep in SDL_WaitEvent by sending an X event to its first window.
    // When that window is another program's and has just gone, the send fails, and the X error
    // comes out only as SDL closes its connection, past every handler but Xlib's own, which
    // ends the process. While we draw on another program's window, then, we look for events
    // every 20 ms instead of sleeping in SDL; a spurious return is only another turn of the
    // caller's loop.
    if (!SDL_PollEvent(nullptr))
        SDL_Delay(timeoutMs >= 0 && static_cast<Uint32>(timeoutMs) < kOtherWindowPollMilliseconds
                      ? static_cast<Uint32>(timeoutMs)
                      : kOtherWindowPollMilliseconds);
    return true;
}

bool fileFinished(const std::string &, std::string &)
{
    return true;
}
