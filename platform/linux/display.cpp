// The display, opened when the program first shows something; the display mode of
// full-screen windows; and the cursor.
#include "platform/arguments.h"
#include "platform/sdl/window_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool modeSwitched = false;
SDL_DisplayMode switchedMode;
int cursorCount = 0;  // Win32's display count: shown while 0 or more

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
    const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
    const char *driver = opened ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!opened || !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        std::fprintf(stderr, "%s: the display %s cannot be opened.\n", name,
                     display && *display ? display : wayland);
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
