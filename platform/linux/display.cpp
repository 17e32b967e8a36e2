// The display, opened when the program first shows something; the display mode of
// full-screen windows; and the cursor.
#include "platform/arguments.h"
#include "platform/sdl/window_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool modeSwitched = false;
SDL_DisplayMode switchedMode;
int cursorCount = 0;  // Win32's display count: shown while 0 or more

// Whether libwayland can look for the display named (WAYLAND_DISPLAY, or its default): a name
// that is not a path is looked for under XDG_RUNTIME_DIR, without which libwayland gives up
// with a line of its own on stderr.
bool usableWaylandDisplay(const char *wayland)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return (wayland && wayland[0] == '/') || (runtime && *runtime);
}

// SDL's reason for its last failure, without a full stop of its own at the end.
std::string sdlSaid()
{
    std::string said = SDL_GetError();
    while (!said.empty() && (said.back() == '.' || said.back() == '\n'))
        said.pop_back();
    return said.empty() ? "SDL gives no reason" : said;
}

} // namespace

void openDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const char *name = programName();
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "%s: there is no display to show the kaleidoscope on (DISPLAY is not set).\n",
                     name);
        std::exit(1);
    }
    // Only the user closes our windows; a termination signal still arrives as a quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL is to try the displays the environment names, and no other: a Wayland display
    // tried without one would have libwayland put a line of its own before ours, and a driver
    // that draws nowhere would leave the program running unseen. SDL_VIDEODRIVER, where the
    // user sets it, chooses instead.
    const bool hasX = display && *display, hasWayland = wayland && *wayland;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, hasX && hasWayland ? "x11,wayland" : hasX ? "x11" : "wayland");
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    const bool named = chosen && *chosen;
    const bool waylandFirst = named ? std::strcmp(chosen, "wayland") == 0 : !hasX;
    if (waylandFirst && !usableWaylandDisplay(wayland)) {
        std::fprintf(stderr, "%s: the Wayland display %s cannot be opened: XDG_RUNTIME_DIR is not set.\n",
                     name, hasWayland ? wayland : "wayland-0");
        std::exit(1);
    }
    const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
    const char *driver = opened ? SDL_GetCurrentVideoDriver() : nullptr;
    if (opened && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "%s: SDL's video driver %s (SDL_VIDEODRIVER) shows nothing on a display.\n",
                     name, driver);
        SDL_Quit();
        std::exit(1);
    }
    if (!opened || !driver) {
        const std::string said = sdlSaid();
        if (named)
            std::fprintf(stderr, "%s: SDL's video driver %s (SDL_VIDEODRIVER) cannot open a display: %s.\n",
                         name, chosen, said.c_str());
        else
            std::fprintf(stderr, "%s: the display %s cannot be opened: %s.\n", name,
                         hasX ? display : wayland, said.c_str());
        SDL_Quit();
        std::exit(1);
    }
    std::atexit(SDL_Quit);  // also on a way out that skips runProgram's return
}

bool switchedDisplayMode(SDL_DisplayMode &mode)
{
    if (modeSwitched)
        mode = switchedMode;
    return modeSwitched;
}

LONG ChangeDisplaySettingsA(DEVMODEA *mode, DWORD)
{
    openDisplay();
    if (!mode) {
        // Back to the desktop: SDL gives the desktop mode back as the full-screen window goes.
        modeSwitched = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode offered;
        if (SDL_GetDisplayMode(0, i, &offered) != 0)
            continue;
        const bool size = (!(mode->dmFields & DM_PELSWIDTH) || DWORD(offered.w) == mode->dmPelsWidth) &&
                          (!(mode->dmFields & DM_PELSHEIGHT) || DWORD(offered.h) == mode->dmPelsHeight);
        const bool depth = !(mode->dmFields & DM_BITSPERPEL) ||
                           DWORD(SDL_BYTESPERPIXEL(offered.format)) * 8 == mode->dmBitsPerPel;
        if (size && depth) {
            switchedMode = offered;
            modeSwitched = true;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}

int ShowCursor(BOOL show)
{
    openDisplay();
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}
