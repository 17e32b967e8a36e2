// Windows of other programs, in a browser: there are none. A page is the only place the
// kaleidoscope is drawn in, so every handle of another program's window names no window.
#include "platform/other_windows.h"

bool otherWindowsAreX()
{
    return false;
}

HWND otherProgramsWindow(unsigned long)
{
    return nullptr;
}

HWND GetDesktopWindow()
{
    return nullptr;
}

bool isOtherWindow(HWND)
{
    return false;
}

bool otherWindowSize(HWND, int &, int &)
{
    return false;
}

SDL_Window *drawOnOtherWindow(HWND)
{
    return nullptr;
}

void stopDrawingOnOtherWindow(SDL_Window *) {}

SDL_Window *otherWindowGone(const SDL_Event *)
{
    return nullptr;
}

bool drawingOnOtherWindow()
{
    return false;
}

int otherWindowConnections()
{
    return 0;
}
