// The program's run: the command line, the start-up question, and the outer loop that builds
// the screen (a window, its context and a stage), draws it until the window goes or F1 asks for
// the other mode, and tears it down again.
#include "shell.h"

#include "command_line.h"
#include "platform/app_instance.h"
#include "platform/arguments.h"
#include "platform/last_error.h"
#include "platform/other_windows.h"
#include "platform/rasteriser.h"
#include "stage/kaleidoscope.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int isProgramLooping = 0;
int createFullScreen = 0;
GLWindow *activeWindow = nullptr;

namespace {

// The window another program gave us to draw into: --window-id's, or for --root the one in
// $XSCREENSAVER_WINDOW (xscreensaver's), else the root window. Null, after saying why on the
// standard error stream, when there is no such window.
HWND windowToDrawInto(const Program &program, const CommandLine &commandLine)
{
    unsigned long id = commandLine.windowId;
    if (commandLine.place == CommandLine::Place::root) {
        const char *named = std::getenv("XSCREENSAVER_WINDOW");
        if (!named || !*named)
            return GetDesktopWindow();
        if (!parseWindowId(named, id)) {
            std::fprintf(stderr, "%s: XSCREENSAVER_WINDOW is not a window id: '%s'\n", program.name,
                         named);
            return nullptr;
        }
    }
    HWND window = otherProgramsWindow(id);
    if (!IsWindow(window)) {
        std::fprintf(stderr, "%s: there is no window 0x%lx to draw into\n", program.name, id);
        return nullptr;
    }
    return window;
}

// The answer to the start-up question: the mode of the first window and the nominal size.
void setStartMode(GLWindow &window, bool fullScreen)
{
    window.isFullScreen = fullScreen ? 1 : 0;
    window.width = fullScreen ? 1024 : 640;
    window.height = fullScreen ? 768 : 640;
}

// Draws into another program's window, at that window's size, which is also the nominal size.
// False when the window has gone already.
bool placeInOtherWindow(GLWindow &window, HWND parent)
{
    window.parent = parent;
    RECT client;
    if (!GetClientRect(window.parent, &client))
        return false;
    window.isFullScreen = 0;
    window.width = client.right - client.left;
    window.height = client.bottom - client.top;
    return true;
}

} // namespace

int runShell(const Program &program, HINSTANCE instance)
{
    // The only reading of the command line. A line that does not run the program is answered
    // here, before anything needs a display.
    const CommandLine commandLine = parseCommandLine(program, argumentCount(), argumentValues());
    if (commandLine.action != CommandLine::Action::run)
        return answerCommandLine(program, commandLine);
    nameInMessages(program.name);
    if (commandLine.place == CommandLine::Place::layer) {
        appInstance = instance;
        return runLayers(program, commandLine);
    }

    AppInfo appInfo{};
    GLWindow window{};

    appInstance = instance;
    appInfo.hInstance = instance;
    appInfo.className = "OpenGL";
    activeWindow = &window;
    window.appInfo = &appInfo;
    window.title = kWindowTitle;
    window.showsRate = commandLine.showRate;

    switch (commandLine.place) {
    case CommandLine::Place::ask: {
        const int answer = showBox("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                   MB_YESNO | MB_ICONQUESTION);
        // A question that could not be asked has the safe answer: a window, whose display
        // mode is the user's own.
        if (answer == 0)
            std::fprintf(stderr, "%s: the start-up question had no answer: starting in a window\n",
                         program.name);
        setStartMode(window, answer != IDNO && answer != 0);
        break;
    }
    case CommandLine::Place::window:  // the answer No, given in advance
        setStartMode(window, false);
        break;
    case CommandLine::Place::fullScreen:  // the answer Yes
        setStartMode(window, true);
        break;
    case CommandLine::Place::layer:  // run above, by runLayers
        break;
    case CommandLine::Place::root:
    case CommandLine::Place::windowId: {
        const HWND parent = windowToDrawInto(program, commandLine);
        if (!parent)
            return 1;
        // A window that goes away ends the program quietly, even this early.
        if (!placeInOtherWindow(window, parent))
            return 0;
        showNoBoxes();
        break;
    }
    }
    window.colorBits = 32;

    if (!registerWindowClass(appInfo)) {
        reportFailure("Error Registering Window Class!", lastErrorText());
        return -1;
    }

    // The software rasteriser's threads for the first window's pixels, before its context.
    chooseRasteriserThreads(window.width, window.height);

    // 0 when the user ends the program, 1 when a failure does.
    int exitCode = 0;
    isProgramLooping = 1;
    createFullScreen = window.isFullScreen;
    // What the stage of the window before hands on to the stage of the next (F1).
    std::optional<StageCarry> carried;
    do {
        window.isFullScreen = createFullScreen;
        if (!createWindowGL(window)) {
            // Another program's window that went away ends the program as it always does:
            // quietly. Anything else is a failure.
            if (!window.parent || IsWindow(window.parent)) {
                reportFailure("Error Creating OpenGL Window", lastErrorText());
                exitCode = 1;
            }
            isProgramLooping = 0;
            break;
        }
        window.stage = buildStage(program, window, commandLine.start, 0,
                                  carried ? &*carried : nullptr);
        if (window.stage) {
            runScreens(&window, 1, window.hWnd, nullptr, commandLine.cadence);
            carried = window.stage->handOver();
        } else {
            reportFailure("Not Enough Memory For The Kaleidoscope", "out of memory");
            exitCode = 1;
            isProgramLooping = 0;
        }
        closeScreen(window);
    } while (isProgramLooping);

    UnregisterClassA(appInfo.className, instance);
    return exitCode;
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
