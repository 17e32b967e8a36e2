// The OpenGL window: the window class, the full-screen display mode, and the window with its
// device context, pixel format and rendering context, made and unmade together.
#include "shell.h"

#include "stage/kaleidoscope.h"

namespace {

// Gives back what createWindowGL made after the window existed, newest first.
bool releaseDeviceContextAndWindow(GLWindow &window)
{
    if (window.hDC) {
        ReleaseDC(window.hWnd, window.hDC);
        window.hDC = nullptr;
    }
    DestroyWindow(window.hWnd);
    window.hWnd = nullptr;
    return false;
}

} // namespace

bool registerWindowClass(const AppInfo &appInfo)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = appInfo.hInstance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one, as Win32 takes a colour for the background brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_INACTIVEBORDER + 1));
    windowClass.lpszClassName = appInfo.className;
    if (RegisterClassExA(&windowClass) == 0) {
        showError("RegisterClassEx Failed!");
        return false;
    }
    return true;
}

bool changeScreenResolution(int width, int height, int bitsPerPixel)
{
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    // Temporary: the stored display settings are not touched.
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

bool makeContextGL(GLWindow &window)
{
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = static_cast<BYTE>(window.colorBits);
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;

    window.hDC = GetDC(window.hWnd);
    if (!window.hDC)
        return false;
    const int format = ChoosePixelFormat(window.hDC, &request);
    if (format != 0 && SetPixelFormat(window.hDC, format, &request)) {
        window.hRC = wglCreateContext(window.hDC);
        if (window.hRC && wglMakeCurrent(window.hDC, window.hRC))
            return true;
        if (window.hRC)
            wglDeleteContext(window.hRC);
        window.hRC = nullptr;
    }
    ReleaseDC(window.hWnd, window.hDC);
    window.hDC = nullptr;
    return false;
}

bool createWindowGL(GLWindow &window)
{
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    RECT rect{0, 0, window.width, window.height};
    // The client size reshapeGL is told at the end.
    int clientWidth = window.width, clientHeight = window.height;

    if (window.parent) {
        // A child filling another program's window: no frame, no display mode, no cursor of
        // its own; it is shown as it is made.
        style = WS_CHILD | WS_VISIBLE;
        exStyle = 0;
        if (!GetClientRect(window.parent, &rect))
            return false;
        clientWidth = rect.right - rect.left;
        clientHeight = rect.bottom - rect.top;
    } else if (window.isFullScreen) {
        // The display mode changes before the window exists.
        if (changeScreenResolution(window.width, window.height, window.colorBits)) {
            ShowCursor(FALSE);
            style = WS_POPUP;
            exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
        } else {
            showError("Mode Switch Failed.\nRunning In Windowed Mode.");
            window.isFullScreen = 0;
            AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        }
    } else {
        rect.right = window.width - kWindowedClientInsetX;
        rect.bottom = window.height - kWindowedClientInsetY;
        clientWidth = rect.right;
        clientHeight = rect.bottom;
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }

    window.hWnd = CreateWindowExA(exStyle, window.appInfo->className, window.title, style, 0, 0,
                                  rect.right - rect.left, rect.bottom - rect.top, window.parent,
                                  nullptr, window.appInfo->hInstance, &window);
    if (!window.hWnd)
        return false;

    if (!makeContextGL(window))
        return releaseDeviceContextAndWindow(window);

    ShowWindow(window.hWnd, SW_SHOWNORMAL);
    window.isVisible = 1;
    reshapeGL(clientWidth, clientHeight);
    return true;
}

bool destroyWindowGL(GLWindow &window)
{
    if (window.hWnd) {
        if (window.hDC) {
            wglMakeCurrent(window.hDC, nullptr);
            if (window.hRC) {
                wglDeleteContext(window.hRC);
                window.hRC = nullptr;
            }
            ReleaseDC(window.hWnd, window.hDC);
            window.hDC = nullptr;
        }
        DestroyWindow(window.hWnd);
        window.hWnd = nullptr;
    }
    if (window.isFullScreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    return true;
}

void reshapeGL(int width, int height)
{
    if (activeWindow && activeWindow->stage)
        activeWindow->stage->resize(width, height);
}
