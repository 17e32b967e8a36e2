// The run on a layer of the Wayland desktop (--layer): a screen on every output the compositor
// announces (or on the one asked for), each a layer surface with its own context and stage,
// drawn by the one loop over every screen whenever the compositor asks for that output's next
// frame. Outputs that come get a screen, outputs that go take theirs with them. Below the
// windows (background, bottom, top) it takes no input and runs until a termination signal or
// until the compositor closes it; on the overlay it is the screen saver, ended by the user's
// input as the Windows saver is.
#include "shell.h"

#include "command_line.h"
#include "saver_input.h"

#include "platform/app_instance.h"
#include "platform/last_error.h"
#include "platform/layer_shell.h"
#include "stage/kaleidoscope.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr LPCSTR kLayerClass = "KaleidoscopeLayer";
// The screens a run keeps: more outputs than this are left as they are. Fixed in number,
// since each window's procedure holds its record's address.
constexpr std::size_t kMostOutputs = 8;

struct LayerRun {
    const Program *program = nullptr;
    const CommandLine *line = nullptr;
    std::string wanted;  // the one output to draw on; empty for every one
    std::vector<GLWindow> *screens = nullptr;
    unsigned outputsSeen = ~0u;  // the outputs' version last followed
    int nextScreen = 0;          // each new stage draws unlike the ones before
    std::string lost;            // why the connection to the compositor broke
    std::vector<std::string> toldOf;  // the outputs already said to stay as they are
    // The overlay's pointer, where it was first seen.
    bool pointerSeen = false;
    HWND pointerWindow = nullptr;
    int pointerX = 0, pointerY = 0;
};
LayerRun run;

void say(const std::string &line)
{
    std::fprintf(stderr, "%s: %s\n", run.program->name, line.c_str());
}

// The pointer at (x, y) of window: true when it has gone past jitter since it was first seen,
// or onto another output.
bool pointerStirred(HWND window, int x, int y)
{
    if (!run.pointerSeen) {
        run.pointerSeen = true;
        run.pointerWindow = window;
        run.pointerX = x;
        run.pointerY = y;
        return false;
    }
    return window != run.pointerWindow || movedBeyondJitter(run.pointerX, run.pointerY, x, y);
}

LRESULT CALLBACK layerWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    GLWindow *window = screenOf(hWnd, message, lParam);
    if (message == WM_CREATE)
        return 0;
    if (!window)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    const bool overlay = run.line->layer == Layer::overlay;
    if (overlay && pressEndsSaver(message)) {
        PostMessageA(nullptr, WM_QUIT, 0, 0);
        return 0;
    }
    switch (message) {
    case WM_SIZE:
        // The output's size or scale changed. Each screen has a context of its own, which the
        // stage's new projection goes into.
        window->width = LOWORD(lParam);
        window->height = HIWORD(lParam);
        if (window->stage && wglMakeCurrent(window->hDC, window->hRC))
            window->stage->resize(window->width, window->height);
        return 0;
    case WM_CLOSE:
        // The compositor closed the surface while its output stays: the user's, or the
        // locker's, way of ending us. A surface closed as its output went only goes dark
        // here; the output's screen is taken down with it.
        if (IsWindow(window->parent))
            PostMessageA(nullptr, WM_QUIT, 0, 0);
        else
            window->isVisible = 0;
        return 0;
    case WM_MOUSEMOVE:
        if (overlay && pointerStirred(hWnd, static_cast<short>(LOWORD(lParam)),
                                      static_cast<short>(HIWORD(lParam))))
            PostMessageA(nullptr, WM_QUIT, 0, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

bool covered(HWND output)
{
    for (const GLWindow &screen : *run.screens)
        if (screen.hWnd && screen.parent == output)
            return true;
    return false;
}

GLWindow *freeScreen()
{
    for (GLWindow &screen : *run.screens)
        if (!screen.hWnd && !screen.stage)
            return &screen;
    return nullptr;
}

// Says once for each output why it stays as it is.
void tellOnce(const std::string &output, const std::string &why)
{
    for (const std::string &told : run.toldOf)
        if (told == output)
            return;
    run.toldOf.push_back(output);
    say("the output " + output + " stays as it is: " + why);
}

void takeDown(GLWindow &screen)
{
    closeScreen(screen);
    screen.parent = nullptr;
    screen.isVisible = 0;
}

// A screen on the output: its layer surface, context and stage.
void cover(GLWindow &screen, const LayerOutput &output)
{
    screen.parent = output.handle;
    if (!createWindowGL(screen)) {
        const std::string why = lastErrorText();
        screen.parent = nullptr;
        if (IsWindow(output.handle))
            tellOnce(output.name, why);
        return;
    }
    // The window's WM_SIZE gave the screen the surface's size.
    screen.stage = buildStage(*run.program, screen, run.line->start, run.nextScreen++);
    if (!screen.stage) {
        takeDown(screen);
        tellOnce(output.name, "out of memory");
        return;
    }
    screen.isVisible = 1;
}

// Before each round of frames: the screens follow the outputs. False once the compositor is
// lost.
bool followOutputs(GLWindow &)
{
    if (layerShellLost(run.lost))
        return false;
    const unsigned version = layerOutputsVersion();
    if (version == run.outputsSeen)
        return true;
    run.outputsSeen = version;
    for (GLWindow &screen : *run.screens)
        if (screen.hWnd && !IsWindow(screen.parent))
            takeDown(screen);  // its output went
    for (const LayerOutput &output : layerOutputs()) {
        if ((!run.wanted.empty() && output.name != run.wanted) || covered(output.handle))
            continue;
        if (GLWindow *screen = freeScreen())
            cover(*screen, output);
        else
            tellOnce(output.name, "a run draws on " + std::to_string(kMostOutputs) +
                                      " outputs at most");
    }
    return true;
}

} // namespace

int runLayers(const Program &program, const CommandLine &commandLine)
{
    run.program = &program;
    run.line = &commandLine;
    run.wanted = wantedOutput(commandLine, std::getenv("SWAYLOCK_PLUGIN_OUTPUT_NAME"));
    // Nobody answers a box on a wallpaper or a screen saver: what one would say goes to the
    // standard error stream.
    showNoBoxes();

    std::string why;
    if (!openLayerShell(commandLine.layer, why)) {
        say(why + ": run " + program.name + " in a window or full screen");
        return 1;
    }
    AppInfo appInfo{appInstance, kLayerClass};
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = layerWindowProc;
    windowClass.hInstance = appInfo.hInstance;
    windowClass.lpszClassName = appInfo.className;
    if (RegisterClassExA(&windowClass) == 0) {
        say("cannot register the window class: " + lastErrorText());
        closeLayerShell();
        return 1;
    }
    std::vector<GLWindow> screens(kMostOutputs);
    for (GLWindow &screen : screens) {
        screen.appInfo = &appInfo;
        screen.title = kWindowTitle;
        screen.colorBits = 32;
        screen.showsRate = commandLine.showRate;
    }
    run.screens = &screens;

    runScreens(screens.data(), static_cast<int>(screens.size()), nullptr, followOutputs,
               commandLine.cadence);

    for (GLWindow &screen : screens)
        closeScreen(screen);
    UnregisterClassA(appInfo.className, appInfo.hInstance);
    const bool lost = layerShellLost(run.lost);
    closeLayerShell();
    if (lost) {
        say("lost the Wayland compositor: " + run.lost);
        return 1;
    }
    return 0;
}
