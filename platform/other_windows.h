// Windows of other programs: the window a screen saver daemon (xscreensaver) or a preview
// gives a display mode to draw on, and the root window. The shell turns the window id it was
// given into a handle here, as SDL takes such a window on with a call of its own
// (SDL_CreateWindowFrom); IsWindow, GetClientRect and CreateWindowExA (as a WS_CHILD's parent)
// then take that handle. Any other handle that is not one of our windows names no window.
#pragma once

#include "platform/win32.h"

// Whether other programs' windows are X windows, which --root and --window-id name: on Linux;
// not on Windows, and not in a browser, where a page is the only place to draw.
#ifdef _WIN32
inline bool otherWindowsAreX()
{
    return false;
}
#else
bool otherWindowsAreX();
#endif

#ifdef _WIN32
// Windows' handles are the windows' ids.
inline HWND otherProgramsWindow(unsigned long id)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(id));
}
#else
// The handle of the X window with that id (the id itself); null for 0. Nothing is asked of
// X here: IsWindow says whether the window is there.
HWND otherProgramsWindow(unsigned long id);

// ---- for the layer's own files (windows.cpp, messages.cpp) ------------------------------
// This file knows nothing of our windows: it hands out SDL windows, and the layer's files
// find the window of ours behind one.

struct SDL_Window;
union SDL_Event;

// Whether the handle came from otherProgramsWindow or GetDesktopWindow; no X traffic.
bool isOtherWindow(HWND window);
// The size of that window; false when it is gone, or the handle names no other window.
bool otherWindowSize(HWND window, int &width, int &height);
// SDL's window on another program's window, its size changes and end watched; null when
// that window cannot be drawn on. stopDrawingOnOtherWindow leaves it as it was found.
SDL_Window *drawOnOtherWindow(HWND other);
void stopDrawingOnOtherWindow(SDL_Window *sdl);
// The SDL window (from drawOnOtherWindow) whose other window went away, once for each; the
// event may tell it (its DestroyNotify, passed on by SDL) or an X error did before. Null when
// none.
SDL_Window *otherWindowGone(const SDL_Event *event);
// Whether a window of ours draws on another program's window.
bool drawingOnOtherWindow();
// Whether the layer's own X connection is open, for the test seam's count (faults.h).
int otherWindowConnections();
#endif
