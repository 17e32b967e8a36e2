// The display mode of full-screen windows, and the cursor.
#include "window_records.h"

namespace {

bool modeSwitched = false;
SDL_DisplayMode switchedMode;
int cursorCount = 0;  // Win32's display count: shown while 0 or more

} // namespace

bool switchedDisplayMode(SDL_DisplayMode &mode)
{
    if (modeSwitched)
        mode = switchedMode;
    return modeSwitched;
}

LONG ChangeDisplaySettingsA(DEVMODEA *mode, DWORD)
{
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
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}
