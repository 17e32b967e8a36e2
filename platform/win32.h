// Every Win32-shaped call the shell makes, with Win32's names, types, values and return
// conventions, and a line on what each promises here. Behind it, one small file per concern,
// on SDL2: windows.cpp (classes and windows), other_windows.cpp (other programs' windows, on
// Xlib: GetDesktopWindow, and what windows.cpp asks about them), messages.cpp (the queue and
// SDL's events), message_box.cpp, display.cpp (display mode and cursor), gl_context.cpp
// (device contexts, pixel formats, OpenGL contexts, buffer swap; swap_pacing.cpp paces the
// swaps), entry.cpp (from main to WinMain).
// The stage, scenes and images include only the narrow headers: performance_counter.h,
// resources.h and crt_random.h.
#pragma once

#include "platform/performance_counter.h"
#include "platform/resources.h"
#include "platform/win32_types.h"

#ifndef _WIN32  // on Windows, <windows.h> (through win32_types.h) declares all of it

// ---- handles and records -----------------------------------------------------------------

struct HWND__;
struct HDC__;
struct HGLRC__;
using HWND = HWND__ *;
using HDC = HDC__ *;
using HGLRC = HGLRC__ *;
using HMENU = void *;
using HICON = void *;
using HCURSOR = void *;
using HBRUSH = void *;
using ATOM = WORD;
using LPSTR = char *;

using WNDPROC = LRESULT(CALLBACK *)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct POINT {
    LONG x, y;
};

struct RECT {
    LONG left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Only the fields the display-mode request sets; the rest of Win32's record is never read.
struct DEVMODEA {
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
};

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

// ---- values ------------------------------------------------------------------------------

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;  // lParam: the client pixel, x low, y high
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F4 = 0x73;

constexpr UINT PM_REMOVE = 0x0001;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;
constexpr int COLOR_INACTIVEBORDER = 11;

constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

constexpr int SW_SHOWNORMAL = 1;
constexpr int GWLP_USERDATA = -21;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_BADMODE = -2;

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

inline WORD LOWORD(LPARAM value) { return static_cast<WORD>(value & 0xffff); }
inline WORD HIWORD(LPARAM value) { return static_cast<WORD>((value >> 16) & 0xffff); }
inline LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(DWORD(high) << 16 | low); }

// ---- the entry point the program provides ------------------------------------------------

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// ---- windows (windows.cpp) ---------------------------------------------------------------

// Registers a window class; 0 when the record is malformed or the name is taken.
ATOM RegisterClassExA(const WNDCLASSEXA *windowClass);
// Forgets a class that no window uses any more.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
// The frame this platform puts around a client rectangle of that style, so that a window
// created with the grown rectangle has exactly the client rectangle asked for.
BOOL AdjustWindowRectEx(RECT *rect, DWORD style, BOOL menu, DWORD exStyle);
// Creates a hidden window whose outer size is width × height. Sends WM_NCCREATE, WM_CREATE
// (with a CREATESTRUCTA carrying parameter), WM_SIZE and WM_MOVE before it returns. A
// WS_POPUP window made while the display mode is switched becomes the full-screen window.
// A WS_CHILD of another program's window fills that window: the layer draws straight onto
// it (as xscreensaver's display modes do), follows its size with WM_SIZE, takes no keys from
// it, leaves the system's screen saver alone, and posts WM_CLOSE when that window goes away.
// Null when the class is unknown, the window cannot be made, or WM_CREATE answers -1.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter);
// Sends WM_DESTROY and WM_NCDESTROY, then removes the window and its waiting messages.
BOOL DestroyWindow(HWND window);
// Shows the window (full screen in the switched display mode if it is the full-screen
// window) and raises it; sends WM_SHOWWINDOW.
BOOL ShowWindow(HWND window, int command);
// The client area: (0, 0, width, height) in pixels; of another program's window too.
BOOL GetClientRect(HWND window, RECT *rect);
// Whether a handle names a window of ours, or another program's window that is still there.
// Those have handles too, as every window has in Win32: only the ones otherProgramsWindow
// (other_windows.h) or GetDesktopWindow gave out; any other handle names no window, and X is
// not asked about it.
BOOL IsWindow(HWND window);
// The window's pointer-sized user slot (GWLP_USERDATA only).
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// What Win32 does by default: WM_CLOSE destroys the window, Alt+F4 asks to close it
// (WM_SYSCOMMAND/SC_CLOSE), SC_CLOSE sends WM_CLOSE, WM_NCCREATE is answered TRUE.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);

// ---- other programs' windows (other_windows.cpp) -----------------------------------------

// The root window's handle.
HWND GetDesktopWindow();

// ---- messages (messages.cpp) -------------------------------------------------------------

// Queues a message for window's thread; FALSE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the oldest waiting message of window (or any window when window is null), after
// turning SDL's waiting events into messages: close → WM_CLOSE, a termination signal →
// WM_CLOSE, minimise → WM_SIZE/SIZE_MINIMIZED, restore, maximise and resize → WM_SIZE with
// the client size, a key (auto-repeats too) → WM_KEYDOWN / WM_KEYUP with the virtual-key
// code (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held). FALSE when none waits.
BOOL PeekMessageA(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Calls the window procedure of the message's window; nothing for a window that is gone.
LRESULT DispatchMessageA(const MSG *message);
// Blocks until an event arrives.
BOOL WaitMessage();
// With no handles (count 0, the only use here): waits until a message may be waiting, as
// WaitMessage does, or milliseconds have passed (INFINITE: no limit). WAIT_OBJECT_0 when a
// message came, WAIT_TIMEOUT when the time ran out; a spurious return is only another turn
// of the caller's loop.
DWORD MsgWaitForMultipleObjects(DWORD count, const void *const *handles, BOOL waitAll,
                                DWORD milliseconds, DWORD wakeMask);
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

// ---- power (power.cpp of each target) -----------------------------------------------------

// Whether the machine runs on mains power: ACLineStatus 1 on mains, 0 on battery, 255 when
// the system cannot tell (a desktop without a battery says so too). The battery's fields are
// 255 and its times -1 (unknown): the programs ask only for the line.
struct SYSTEM_POWER_STATUS {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE SystemStatusFlag;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
};
BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS *status);

// ---- message boxes (message_box.cpp) -----------------------------------------------------

// A modal box with the caption, the text and Yes/No (MB_YESNO) or OK buttons. Return answers
// the first button, Escape answers No (or OK). IDYES, IDNO or IDOK; 0 if no box could be shown
// (lastErrorText() says why). SIGTERM or SIGINT while the box is up closes it and ends the
// program with 0; the box never outlives the program.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- display mode and cursor (display.cpp) -----------------------------------------------

// With a mode and CDS_FULLSCREEN: DISP_CHANGE_SUCCESSFUL when the display offers
// width × height at 32 bits per pixel (4 bytes), which the next full-screen window then uses;
// DISP_CHANGE_BADMODE otherwise. With null and 0: back to the desktop mode.
LONG ChangeDisplaySettingsA(DEVMODEA *mode, DWORD flags);
// Counts shows and hides as Win32 does; the cursor is shown over our windows while the
// count is 0 or more. Returns the new count.
int ShowCursor(BOOL show);

// ---- device contexts and OpenGL (gl_context.cpp) -----------------------------------------

// The window's own device context (the class has CS_OWNDC); null for a bad window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Each window offers one pixel format: double-buffered RGBA, 8 bits a channel, a 16-bit
// depth buffer, no stereo. Returns 1 when a request needs nothing beyond that besides
// stereo (asked for, never required), else 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *request);
// Sets format 1 once per device context; FALSE for another format or a second call.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *request);
// A compatibility-profile OpenGL context for the device context's window; it is not made
// current. Null without a pixel format or when the driver refuses.
HGLRC wglCreateContext(HDC dc);
// Makes context current on this thread with dc's window; a null context releases the
// current one.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
BOOL SwapBuffers(HDC dc);
// VREFRESH only: the refresh rate in Hz of the display the window is on; 0 when unknown.
int GetDeviceCaps(HDC dc, int index);
constexpr int VREFRESH = 116;
// The part of the window's client area that can be seen, as a box: NULLREGION (an empty box)
// while the window is wholly covered by others, SIMPLEREGION (the client area) otherwise,
// ERROR for a bad device context. The X server tells which (visibility events); where it
// does not, as under a compositing manager, the window always counts as seen.
int GetClipBox(HDC dc, RECT *rect);
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

#endif

// Our own message, which Windows never sends: the system took the window's rendering context
// away and has given it back empty (a browser's WebGL context, lost and restored). Whatever
// the window had made in it must be made again.
constexpr UINT WM_CONTEXTRESTORED = WM_APP + 1;
