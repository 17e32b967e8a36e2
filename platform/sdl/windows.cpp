// Window classes and windows, on SDL windows.
#include "platform/sdl/faults.h"
#include "platform/other_windows.h"
#include "platform/sdl/target.h"
#include "platform/sdl/window_records.h"

#include <algorithm>
#include <vector>

namespace {

// A registered class. CreateWindowExA copies the procedure and the name into each window it makes,
// so a window never points back at this record.
struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    HINSTANCE instance;
};

// findClass hands out iterators into this, good only until the next class is added or removed.
std::vector<WindowClass> classes;
// The live windows, oldest first. Being in this list is what makes a handle valid: it is looked up
// here before anything behind it is read.
std::vector<HWND> windows;
long defaultProcessing = 0;  // messages that reached DefWindowProcA

// The frame around the client area of an overlapped window, in pixels, as Windows draws it.
// The window manager draws its own; what matters is that AdjustWindowRectEx and
// CreateWindowExA use the same numbers, so the client area is the one asked for.
constexpr LONG kBorder = 8, kCaption = 31;

// WS_OVERLAPPED is 0 and has no bit to test, so a window is framed when it is neither a pop-up nor
// a child.
bool framed(DWORD style)
{
    return (style & (WS_POPUP | WS_CHILD)) == 0;
}

std::vector<WindowClass>::iterator findClass(LPCSTR name)
{
    return std::find_if(classes.begin(), classes.end(),
                        [&](const WindowClass &c) { return c.name == name; });
}

// An SDL window of our own with that client size. A pop-up made while the display mode is
// switched, and as large as that mode, is the full-screen window: it takes the mode when it is
// shown.
SDL_Window *makeOwnWindow(LPCSTR title, DWORD style, DWORD exStyle, int x, int y, int width,
                          int height, int clientWidth, int clientHeight)
{
    SDL_DisplayMode mode;
    // The order matters: mode is filled in only when switchedDisplayMode returns true, and only
    // then are its sizes read. A 1920 by 1080 pop-up matches a switched mode of 1920 by 1080; a
    // framed window of that size does not.
    const bool fullScreen = !framed(style) && switchedDisplayMode(mode) && width == mode.w &&
                            height == mode.h;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | ownWindowFlags(framed(style));
    if (exStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL reads its GL attributes while it creates the window, so they have to be set first.
    requestWindowPixelFormat(false);
    SDL_Window *sdl = SDL_CreateWindow(ownWindowTitle(title), x, y, clientWidth, clientHeight, flags);
    if (sdl)
        watchVisibility(sdl);
    if (sdl && fullScreen)
        enterFullScreen(sdl, mode);
    return sdl;
}

} // namespace

// Compares the pointer and never follows it, so a handle whose window is already deleted can be
// asked about.
HWND liveWindow(HWND window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end() ? window : nullptr;
}

HWND windowOfSdl(Uint32 sdlWindowId)
{
    // The window of a layer surface has no SDL window and is passed over.
    for (HWND window : windows)
        if (window->sdl && SDL_GetWindowID(window->sdl) == sdlWindowId)
            return window;
    return nullptr;
}

HWND oldestWindow()
{
    return windows.empty() ? nullptr : windows.front();
}

// The procedure runs before this returns and may destroy the window, so look the handle up again
// before using it afterwards. A handle that is not live gets 0.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return liveWindow(window) ? window->procedure(window, message, wParam, lParam) : 0;
}

ATOM RegisterClassExA(const WNDCLASSEXA *windowClass)
{
    if (faultInjected(PlatformFault::registerClass))
        return 0;
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
        !windowClass->lpszClassName)
        return failWith<ATOM>(0, "the window class record is malformed");
    if (findClass(windowClass->lpszClassName) != classes.end())
        return failWith<ATOM>(0, "a window class of that name is registered already");
    classes.push_back({windowClass->lpszClassName, windowClass->style, windowClass->lpfnWndProc,
                       windowClass->hInstance});
    // Counted after the push: the first class gets 0xC001, clear of the 0 that means failure.
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    auto found = findClass(className);
    if (found == classes.end())
        return FALSE;
    for (HWND window : windows)
        if (window->className == className)
            return FALSE;  // still in use
    classes.erase(found);
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT *rect, DWORD style, BOOL, DWORD)
{
    // A client area of 640 by 480 at 0,0 becomes -8,-31 to 648,488, which is 656 by 519.
    // CreateWindowExA takes the same 16 and 39 off again and is back at 640 by 480.
    if (framed(style)) {
        rect->left -= kBorder;
        rect->right += kBorder;
        rect->top -= kCaption;
        rect->bottom += kBorder;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter)
{
    // A layer surface over an output is the compositor's own business: SDL's display is not
    // opened for it.
    const bool onOutput = (style & WS_CHILD) && isLayerOutput(parent);
    if (!onOutput)
        openDisplay();
    auto windowClass = findClass(className);
    if (faultInjected(PlatformFault::createWindow))
        return nullptr;
    if (windowClass == classes.end())
        return failWith<HWND>(nullptr, "no window class of that name is registered");

    int clientWidth = width, clientHeight = height;
    if (framed(style)) {
        clientWidth -= 2 * kBorder;
        clientHeight -= kCaption + kBorder;
    }
    // A pop-up has no frame, so its whole size follows the client size the target chose;
    // makeOwnWindow compares that whole size with the display mode. A framed window keeps the
    // whole size asked for.
    if (!(style & WS_CHILD) && ownClientSize(framed(style), clientWidth, clientHeight) &&
        !framed(style)) {
        width = clientWidth;
        height = clientHeight;
    }
    // A framed window 16 wide has a client width of 0 and is refused. Over an output the size
    // asked for does not count, as the surface gives its own below.
    if (!onOutput && (clientWidth < 1 || clientHeight < 1))
        return failWith<HWND>(nullptr, "a window needs a client area of at least one pixel");

    // Three outcomes: layer alone, sdl with other, or sdl alone. DestroyWindow picks its way of
    // letting go by the same fields.
    SDL_Window *sdl = nullptr;
    HWND other = nullptr;
    LayerSurface *layer = nullptr;
    if (onOutput) {
        layer = createLayerSurface(parent);
        if (!layer)
            return nullptr;
        layerSurfaceSize(layer, clientWidth, clientHeight);
    } else if (style & WS_CHILD) {
        // Children are made only in windows of other programs, which they fill.
        if (!isOtherWindow(parent))
            return failWith<HWND>(nullptr, "a child window needs another program's window as its parent");
        requestWindowPixelFormat(true);
        sdl = drawOnOtherWindow(parent);
        if (!sdl)
            return nullptr;
        other = parent;
        // The parent's real size replaces the one asked for, and WM_SIZE reports it.
        SDL_GetWindowSize(sdl, &clientWidth, &clientHeight);
    } else {
        sdl = makeOwnWindow(title, style, exStyle, x, y, width, height, clientWidth, clientHeight);
        if (!sdl)
            return nullptr;
    }

    HWND window = new HWND__{sdl, windowClass->procedure, className, style, exStyle, 0, {}, other,
                             layer};
    window->dc.window = window;
    if (layer)
        attachLayerWindow(layer, window);
    // Listed before the first message, because sendMessage drops whatever is meant for a window
    // not in the list.
    windows.push_back(window);

    // Lives on this stack frame: the procedure may read it during the two creation messages but
    // must not keep the pointer.
    CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x,
                         static_cast<LONG>(style), title, className, exStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // WM_NCCREATE refuses with 0, WM_CREATE with -1; after a refused WM_NCCREATE, WM_CREATE is not
    // sent. Either way DestroyWindow still sends WM_DESTROY and WM_NCDESTROY, and the reason is
    // set after it so that the clean-up cannot overwrite it.
    if (!sendMessage(window, WM_NCCREATE, 0, createParam) ||
        sendMessage(window, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(window);
        return failWith<HWND>(nullptr, "the window procedure refused to create the window");
    }
    sendMessage(window, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(clientWidth), static_cast<WORD>(clientHeight)));
    // Each coordinate is cut to 16 bits: an x of -10 travels as 65526, and the receiver has to
    // read it as a signed short.
    sendMessage(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (!liveWindow(window))
        return FALSE;
    // Both messages go out while the window is still listed and whole, so the procedure can still
    // use its handle and user data.
    sendMessage(window, WM_DESTROY, 0, 0);
    sendMessage(window, WM_NCDESTROY, 0, 0);
    windows.erase(std::find(windows.begin(), windows.end(), window));
    // Waiting messages carry this handle, so they go before the record is deleted.
    forgetMessagesOf(window);
    if (window->layer)
        destroyLayerSurface(window->layer);
    else if (window->other)
        stopDrawingOnOtherWindow(window->sdl);
    else
        SDL_DestroyWindow(window->sdl);
    delete window;
    return TRUE;
}

BOOL ShowWindow(HWND window, int)
{
    if (!liveWindow(window))
        return FALSE;
    if (window->layer) {  // the compositor shows a layer surface from its first frame
        sendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        return FALSE;
    }
    // Read before SDL_ShowWindow changes the flag, since the result tells whether the window was
    // visible earlier.
    const BOOL wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (!window->other) {  // another program's window is its owner's to map and raise
        SDL_ShowWindow(window->sdl);
        SDL_RaiseWindow(window->sdl);
    }
    sendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    return wasVisible;
}

BOOL GetClientRect(HWND window, RECT *rect)
{
    int width = 0, height = 0;
    // Windows of our own are tried first, then outputs, then other programs' windows. When none
    // fits, rect is left untouched.
    if (liveWindow(window) && window->layer)
        layerSurfaceSize(window->layer, width, height);
    else if (liveWindow(window))
        SDL_GetWindowSize(window->sdl, &width, &height);
    else if (isLayerOutput(window))
        layerOutputSize(window, width, height);
    else if (!isOtherWindow(window) || !otherWindowSize(window, width, height))
        return FALSE;
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    // Filled by otherWindowSize and thrown away; only its answer counts.
    int width, height;
    return liveWindow(window) || isLayerOutput(window) || otherWindowSize(window, width, height)
               ? TRUE
               : FALSE;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    // User data is the only slot kept. A result of 0 can mean a refusal or that the previous value
    // was 0.
    if (!liveWindow(window) || index != GWLP_USERDATA)
        return 0;
    const LONG_PTR previous = window->userData;
    window->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    return liveWindow(window) && index == GWLP_USERDATA ? window->userData : 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    ++defaultProcessing;
    switch (message) {
    case WM_NCCREATE:
        // Any other answer than non-zero would make CreateWindowExA give the window up.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 goes through WM_SYSCOMMAND and WM_CLOSE to DestroyWindow. Each step is sent to
        // the window's own procedure, so a program can stop the closing at any of them.
        if (wParam == VK_F4)
            sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Win32 keeps the low four bits of the command for itself, so 0xF063 still counts as
        // SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name)
{
    // SDL's default cursor is the arrow; the handle only has to be there.
    return name == IDC_ARROW ? const_cast<char *>(IDC_ARROW) : nullptr;
}

int windowClassCount()
{
    return static_cast<int>(classes.size());
}

int windowCount()
{
    return static_cast<int>(windows.size());
}

// A running total over all windows that is not reset here; compare two readings to count a
// stretch.
long defaultProcessingCount()
{
    return defaultProcessing;
}
