// What the platform keeps behind its handles, shared by its files. Not for the shell.
#pragma once

#include "swap_pacing.h"
#include "win32.h"

#include <SDL.h>

#include <string>

struct HDC__ {
    HWND window;
    int pixelFormat;  // 0 until SetPixelFormat
    SwapPacer pacer = makeSystemSwapPacer();  // the swaps of the context current on it
};

struct HWND__ {
    SDL_Window *sdl;
    WNDPROC procedure;
    std::string className;
    DWORD style;
    DWORD exStyle;
    LONG_PTR userData;  // GWLP_USERDATA: a whole pointer
    HDC__ dc;           // the window's own device context
    HWND other;         // the other program's window this one draws on, or null
};

struct HGLRC__ {
    SDL_GLContext context;
};

// Says why a call fails, for lastErrorText(), and gives back what the call then returns.
template <typename Result>
Result failWith(Result result, const char *reason)
{
    SDL_SetError("%s", reason);
    return result;
}

// Opens the display, once, before the first call that shows anything: a box, a window, a
// display mode, the cursor, or a question about another program's window (display.cpp).
// Without a display the program can do nothing: one sentence on the standard error stream,
// and the process ends with 1.
void openDisplay();

// The live window with that handle, or null; and the one SDL knows by that id.
HWND liveWindow(HWND window);
HWND windowOfSdl(Uint32 sdlWindowId);
HWND oldestWindow();
// Calls the window's procedure at once, as Win32's SendMessage does.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the waiting messages of a window that is going away.
void forgetMessagesOf(HWND window);
// The display mode a full-screen window is to use, when one has been switched to.
bool switchedDisplayMode(SDL_DisplayMode &mode);
// Sets SDL's attributes for the one pixel format the windows offer; before a window is made.
void requestWindowPixelFormat();

// Windows of other programs, named by their X window ids (other_windows.cpp). A handle that
// is not one of ours names one.
bool isOtherWindow(HWND window);
bool otherWindowSize(HWND window, int &width, int &height);
// SDL's window on another program's window, its size changes and end watched; null when
// that window cannot be drawn on. stopDrawingOnOtherWindow leaves it as it was found.
SDL_Window *drawOnOtherWindow(HWND other);
void stopDrawingOnOtherWindow(SDL_Window *sdl, HWND other);
// The window of ours whose other window went away, once for each; the event may tell it
// (its DestroyNotify, passed on by SDL) or an X error did before. Null when none.
HWND otherWindowGone(const SDL_Event *event);
// The window of ours that draws on that other window, or null.
HWND windowOnOther(HWND other);

// What is open, for the test seam's count (faults.h).
int windowClassCount();
int windowCount();
int glContextCount();
