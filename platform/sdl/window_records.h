// What the platform keeps behind its handles, shared by its files. Not for the shell.
#pragma once

#include "platform/sdl/display.h"
#include "platform/sdl/layer_surfaces.h"
#include "platform/sdl/swap_pacing.h"
#include "platform/win32.h"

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
    LayerSurface *layer = nullptr;  // the layer surface it is, over an output; then sdl is null
};

struct HGLRC__ {
    SDL_GLContext context;
    SDL_Window *window;  // the window it was made for, which outlives it
    LayerContext *layer = nullptr;  // instead, for a layer surface's window
};

// Says why a call fails, for lastErrorText(), and gives back what the call then returns.
template <typename Result>
Result failWith(Result result, const char *reason)
{
    SDL_SetError("%s", reason);
    return result;
}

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
// Sets SDL's attributes for the one pixel format the windows offer, and for the context made
// on it; before a window is made, or another program's window is taken on.
void requestWindowPixelFormat(bool otherProgramsWindow);

// What is open, for the test seam's count (faults.h).
int windowClassCount();
int windowCount();
int glContextCount();
