// The display in a browser: the page's canvas, opened when the program first shows something;
// full screen is the browser's (no display mode is switched, none can be); the cursor.
#include "platform/web/page.h"

#include "platform/sdl/window_records.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool inFullScreen = false;  // what the program asked for last, granted
int cursorCount = 0;        // Win32's display count: shown while 0 or more

// Posts the F1 that leaves full screen to the program's window: the browser left full screen
// on its own (its Escape, or the user's choice in the browser), and the window follows as it
// does when the user leaves full screen with F1.
void followBrowserOutOfFullScreen()
{
    if (!inFullScreen)
        return;  // the program left itself, or never was there
    inFullScreen = false;
    if (HWND window = oldestWindow())
        PostMessageA(window, WM_KEYDOWN, VK_F1, 1);
}

} // namespace

// Called by the page's script when the page leaves the browser's full screen.
extern "C" EMSCRIPTEN_KEEPALIVE void kaleidoscopeLeftFullScreen()
{
    followBrowserOutOfFullScreen();
}

void openDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // The program waits for the browser's frames itself (page.h): SDL is not to yield on its
    // own inside a swap or a delay.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "the page's canvas cannot be drawn on: %s\n", SDL_GetError());
        tellPageTheEnd(1);
        std::exit(1);
    }
}

bool switchedDisplayMode(SDL_DisplayMode &mode)
{
    if (!inFullScreen)
        return false;
    mode = SDL_DisplayMode{};
    browserFullScreenSize(mode.w, mode.h);
    return true;
}

LONG ChangeDisplaySettingsA(DEVMODEA *mode, DWORD)
{
    openDisplay();
    if (!mode) {
        // Back to the page: leaving is the program's own, not a reason to follow.
        const bool wasIn = inFullScreen;
        inFullScreen = false;
        if (wasIn && inBrowserFullScreen())
            leaveBrowserFullScreen();
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Any size asked for: the browser shows the page's canvas on the whole screen at the
    // screen's own size, which the full-screen window then takes.
    inFullScreen = enterBrowserFullScreen();
    return inFullScreen ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

int ShowCursor(BOOL show)
{
    openDisplay();
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}
