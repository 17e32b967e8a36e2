// The desktop's own layers on Wayland (the layer shell of sway, Hyprland, river and KDE): a
// surface under every window as a moving wallpaper, or over them all as a screen saver. Each
// output the compositor announces has a handle, as another program's window has one in
// other_windows.h; a WS_CHILD window made with an output's handle as its parent is a layer
// surface covering that output, with its own OpenGL context on EGL, and the usual calls take
// it: GetClientRect (the output's pixels: its logical size times its scale), IsWindow,
// ShowWindow, DestroyWindow, GetDC, wglCreateContext, wglMakeCurrent and SwapBuffers.
//
// What such a window hears:
//   WM_SIZE        the output's size or scale changed (client pixels)
//   WM_CLOSE       the compositor closed the surface; IsWindow(parent) says whether the
//                  output is still there (the user's or the locker's end) or went with it
//   WM_KEYDOWN     a key, on the overlay only (wParam 0: no keymap is read)
//   WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN, WM_XBUTTONDOWN  a button, overlay only
//   WM_MOUSEMOVE   the pointer entered or moved, in client pixels, overlay only
// SIGTERM, SIGINT and SIGHUP (unless the program was started to ignore it) post WM_QUIT to
// the thread once the layer shell is open.
#pragma once

#include "platform/win32.h"

#include <string>
#include <vector>

// The four layers, bottom to top, with the layer shell's own numbers.
enum class Layer { background = 0, bottom = 1, top = 2, overlay = 3 };

struct LayerOutput {
    HWND handle;       // never reused, also after the output has gone
    std::string name;  // the compositor's name for it (wl_output's name, "HEADLESS-1" …)
};

#ifdef _WIN32
// Windows has no layer shell.
inline bool layerShellOffered()
{
    return false;
}
inline bool openLayerShell(Layer, std::string &why)
{
    why = "Windows has no Wayland layer shell";
    return false;
}
inline std::vector<LayerOutput> layerOutputs()
{
    return {};
}
inline unsigned layerOutputsVersion()
{
    return 0;
}
inline bool layerShellLost(std::string &)
{
    return false;
}
inline bool frameDue(HDC)
{
    return true;
}
inline void closeLayerShell() {}
#else
// Whether --layer is offered: on the Linux desktop, not in a browser.
bool layerShellOffered();
// Connects to the compositor (WAYLAND_SOCKET, else WAYLAND_DISPLAY) and starts EGL for the
// layer's surfaces, once. False with one sentence why, and nothing printed, when there is no
// compositor, it offers no layer shell, or EGL offers no desktop OpenGL there. SDL's display
// is never opened on this way.
bool openLayerShell(Layer layer, std::string &why);
// The outputs announced so far, in the order they came, and a count that changes whenever
// one comes or goes.
std::vector<LayerOutput> layerOutputs();
unsigned layerOutputsVersion();
// True, with why, once the connection to the compositor is broken.
bool layerShellLost(std::string &why);
// Whether a frame drawn now on the device context's window would be shown: false after a swap
// on a layer surface until the compositor asks for the next frame (it asks for none while it
// does not show the output); true for every other window.
bool frameDue(HDC dc);
// Disconnects, after every layer window has gone.
void closeLayerShell();
#endif
