// The entry point and its two loops: the outer one builds a window, its context and a stage
// and tears them down again; the inner one pumps messages and, whenever none waits, draws.
#include "shell.h"

#include "platform/app_instance.h"
#include "stage/kaleidoscope.h"

#include <new>

int isProgramLooping = 0;
int createFullScreen = 0;
GLWindow *activeWindow = nullptr;

namespace {

void showError(LPCSTR text)
{
    MessageBoxA(nullptr, text, "Error", MB_ICONEXCLAMATION);
}

// A stage for the window just built, sized to its real client area (which for a window is
// smaller than the nominal size the stage is built with). Null, after a box, when the stage
// or its scene cannot be allocated.
Kaleidoscope *buildStage(GLWindow &window)
{
    Kaleidoscope *stage = new (std::nothrow) Kaleidoscope(window.width, window.height);
    if (!stage || !stage->scene) {
        delete stage;
        showError("Not Enough Memory For The Kaleidoscope");
        return nullptr;
    }
    RECT client;
    if (GetClientRect(window.hWnd, &client))
        stage->resize(client.right - client.left, client.bottom - client.top);
    return stage;
}

// Messages first, then a frame whenever none waits; asleep while minimised.
void runWindow(GLWindow &window, MSG &message)
{
    for (;;) {
        if (PeekMessageA(&message, window.hWnd, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return;
            DispatchMessageA(&message);
        } else if (window.isVisible) {
            renderAndSwap(window);
        } else {
            WaitMessage();
        }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    AppInfo appInfo{};
    MSG message{};
    GLWindow window{};

    appInstance = instance;
    appInfo.hInstance = instance;
    appInfo.className = "OpenGL";
    activeWindow = &window;
    window.appInfo = &appInfo;
    window.title = kWindowTitle;

    if (MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                    MB_YESNO | MB_ICONQUESTION) == IDNO) {
        window.isFullScreen = 0;
        window.width = 640;
        window.height = 640;
    } else {
        window.isFullScreen = 1;
        window.width = 1024;
        window.height = 768;
    }
    window.colorBits = 32;

    if (!registerWindowClass(appInfo)) {
        showError("Error Registering Window Class!");
        return -1;
    }

    isProgramLooping = 1;
    createFullScreen = window.isFullScreen;
    do {
        window.isFullScreen = createFullScreen;
        if (!createWindowGL(window)) {
            showError("Error Creating OpenGL Window");
            isProgramLooping = 0;
            break;
        }
        window.stage = buildStage(window);
        if (window.stage)
            runWindow(window, message);
        else
            isProgramLooping = 0;
        destroyWindowGL(window);
        // The stage goes with its window: its scene's textures went with the context, and the
        // size messages of the next window's creation must not reach it.
        delete window.stage;
        window.stage = nullptr;
    } while (isProgramLooping);

    UnregisterClassA(appInfo.className, instance);
    return 0;
}

void terminateApplication(GLWindow &window)
{
    PostMessageA(window.hWnd, WM_QUIT, 0, 0);
    isProgramLooping = 0;
}

void toggleFullscreen(GLWindow &window)
{
    PostMessageA(window.hWnd, WM_TOGGLEFULLSCREEN, 0, 0);
}

void renderAndSwap(GLWindow &window)
{
    window.stage->renderFrame(kMirrorRequested);
    SwapBuffers(window.hDC);
}
