// The display in a browser: the page's canvas, opened when the program first shows something;
// full screen is the browser's (no display mode is switched, none can be); the cursor.
#include "platform/web/display.h"
#include "platform/web/page.h"

#include "platform/sdl/window_records.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool inFullScreen = false;  // what the program asked for last, granted
// The program has left full screen, but no window of the page has been made since: the
// browser stays in full screen until one is, so that a window rebuilt in full screen (its
// context given back) takes it again without the click the browser wants for entering it.
bool leavePending = false;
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
    fitCanvas(true, mode.w, mode.h);
    return true;
}

// The full-screen pop-up fills the screen; a window in the page takes the size the page fits
// it to, and is where the browser's full screen, left by the program before, ends.
bool ownClientSize(bool framed, int &width, int &height)
{
    if (!framed) {
        SDL_DisplayMode mode;
        if (!switchedDisplayMode(mode))
            return false;
        width = mode.w;
        height = mode.h;
        return true;
    }
    if (leavePending) {
        leavePending = false;
        if (inBrowserFullScreen())
            leaveBrowserFullScreen();
    }
    fitCanvas(false, width, height);
    return true;
}

LONG ChangeDisplaySettingsA(DEVMODEA *mode, DWORD)
{
    openDisplay();
    if (!mode) {
        // Back to the page: leaving is the program's own, not a reason to follow. The browser
        // leaves when the next window is made in the page.
        leavePending = leavePending || (inFullScreen && inBrowserFullScreen());
        inFullScreen = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Any size asked for: the browser shows the page's canvas on the whole screen at the
    // screen's own size, which the full-screen window then takes.
    leavePending = false;
    inFullScreen = enterBrowserFullScreen();
    return inFullScreen ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

void followThePage()
{
    HWND window = oldestWindow();
    int width = 0, height = 0;
    if (takeCanvasSize(width, height) && window && !window->other)
        SDL_SetWindowSize(window->sdl, width, height);  // WM_SIZE follows from SDL's event
    // Sent, not posted: the screen is rebuilt before the program takes anything the user did
    // while the picture was away (a snapshot of an empty context would be black).
    if (takeContextBack() && window)
        sendMessage(window, WM_CONTEXTRESTORED, 0, 0);
    // A control of the page pressed as its key is: down, then up.
    while (const WPARAM key = takeControlKey()) {
        if (!window)
            continue;
        PostMessageA(window, WM_KEYDOWN, key, 1);
        PostMessageA(window, WM_KEYUP, key, LPARAM(1) | LPARAM(3) << 30);
    }
}

int ShowCursor(BOOL show)
{
    openDisplay();
    cursorCount += show ? 1 : -1;
    SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}
