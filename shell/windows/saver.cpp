// The screen saver's run: full screen on every monitor until the user stirs (/s), the preview
// inside a window of Windows' Screen Saver Settings (/p), the settings dialog (/c, or nothing),
// and nothing at all for a password change (/a).
//
// Windows' own helper for this (the scrnsave library's DefScreenSaverProc) is not in the
// toolchain we build with, so the protocol is written out here.
#include "shell/windows/saver.h"

#include "shell/saver_input.h"
#include "shell/saver_line.h"
#include "shell/windows/dpi.h"
#include "shell/windows/saver_settings.h"
#include "shell/shell.h"

#include "platform/app_instance.h"
#include "platform/arguments.h"
#include "platform/last_error.h"
#include "stage/kaleidoscope.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr LPCSTR kSaverClass = "KaleidoscopeSaver";
// Held by the full-screen saver that runs, whichever of the two programs it is: one at a time.
constexpr LPCSTR kRunningMutex = "discs-clouds full-screen screen saver";

// What the window procedure knows of the run.
struct SaverRun {
    bool preview = false;   // inside another program's window: input is that program's
    POINT cursorAtStart{};  // where the mouse was when the saver started, in screen pixels
    int jitter = kMouseJitter;  // in the pixels of the monitor it was on
};
SaverRun run;

// The cursor against where it was when the saver started, in screen pixels.
bool cursorMovedBeyondJitter()
{
    POINT cursor;
    if (!GetCursorPos(&cursor))
        return false;
    return movedBeyondJitter(run.cursorAtStart.x, run.cursorAtStart.y, cursor.x, cursor.y,
                             run.jitter);
}

LRESULT CALLBACK saverWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The last of the saver's windows, or the preview's window taken down with its parent.
        PostQuitMessage(0);
        return 0;
    }
    if (run.preview)
        return DefWindowProcA(hWnd, message, wParam, lParam);

    if (pressEndsSaver(message)) {
        PostQuitMessage(0);
        return 0;
    }
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_MOUSEMOVE:
        if (cursorMovedBeyondJitter())
            PostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP:
        if (!wParam)
            PostQuitMessage(0);  // another program came to the front
        break;
    case WM_SYSCOMMAND:
        // Already the screen saver; and closing is the user's input to give, not a command.
        // Monitor power-off goes on to Windows: a saver must not keep the screens lit.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_CLOSE)
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Black until the first frame: no white or grey flash.
bool registerSaverClass(const AppInfo &appInfo)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = appInfo.hInstance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = appInfo.className;
    return RegisterClassExA(&windowClass) != 0;
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    auto &monitors = *reinterpret_cast<std::vector<RECT> *>(list);
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors.insert(monitors.begin(), info.rcMonitor);
    else
        monitors.push_back(info.rcMonitor);
    return TRUE;
}

// The screen's stage in its window's current context, at the window's size, with the user's
// settings. The saver's windows are never minimised: a screen with a stage is drawn.
bool buildSaverStage(const Program &program, GLWindow &window, const StartState &settings,
                     int screen)
{
    window.stage = buildStage(program, window, settings, screen);
    window.isVisible = window.stage != nullptr;
    return window.stage != nullptr;
}

// One monitor's window: a borderless, topmost window over the whole monitor, its context and
// its stage. A window whose context or stage could not be had stays, black.
bool openScreen(const Program &program, GLWindow &window, const RECT &area,
                const StartState &settings, int screen)
{
    window.width = area.right - area.left;
    window.height = area.bottom - area.top;
    window.hWnd = CreateWindowExA(WS_EX_TOPMOST, window.appInfo->className, window.title,
                                  WS_POPUP | WS_VISIBLE, area.left, area.top, window.width,
                                  window.height, nullptr, nullptr, window.appInfo->hInstance,
                                  &window);
    return window.hWnd && makeContextGL(window) &&
           buildSaverStage(program, window, settings, screen);
}

// The preview's window follows its parent's client area. False once the parent has gone,
// also when it went without a word to its child.
bool followParent(GLWindow &window)
{
    RECT client;
    if (!IsWindow(window.parent) || !GetClientRect(window.parent, &client))
        return false;
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width != window.width || height != window.height) {
        window.width = width;
        window.height = height;
        MoveWindow(window.hWnd, 0, 0, width, height, FALSE);
        window.stage->resize(width, height);
    }
    return true;
}

// count screens of the saver's windows, none of them made yet.
std::vector<GLWindow> screensFor(AppInfo &appInfo, std::size_t count)
{
    std::vector<GLWindow> screens(count);
    for (GLWindow &screen : screens) {
        screen.appInfo = &appInfo;
        screen.title = kWindowTitle;
        screen.colorBits = 32;
    }
    return screens;
}

// /s: every monitor, until the user stirs.
int runFullScreen(const Program &program, AppInfo &appInfo)
{
    HANDLE running = CreateMutexA(nullptr, FALSE, kRunningMutex);
    if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
        saverLog(program, "a screen saver is running already");
        CloseHandle(running);
        return 0;
    }
    const SaverSettings settings = readSaverSettings(program);
    GetCursorPos(&run.cursorAtStart);
    run.jitter = saverJitterAt(run.cursorAtStart);
    const std::vector<RECT> monitors = saverMonitors();
    // Fixed in size from here on: each window's procedure holds its record's address.
    std::vector<GLWindow> screens = screensFor(appInfo, monitors.size());

    int exitCode = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (openScreen(program, screens[i], monitors[i], settings.start, static_cast<int>(i)))
            continue;
        const std::string why = lastErrorText();
        if (i == 0) {
            saverLog(program, "cannot draw on the primary monitor: " + why);
            exitCode = 1;
            break;
        }
        saverLog(program, "monitor " + std::to_string(i + 1) + " stays black: " + why);
    }
    if (exitCode == 0) {
        saverLog(program, "full screen on " + std::to_string(monitors.size()) +
                              " monitor(s), layout " + std::to_string(settings.start.layout) +
                              ", mirrors " + (settings.start.mirror ? "on" : "off") + ", glow " +
                              (settings.start.glow ? "on" : "off") + ", light way " +
                              (settings.start.light ? "on" : "off"));
        ShowCursor(FALSE);
        runScreens(screens.data(), static_cast<int>(screens.size()), nullptr, nullptr,
                   settings.cadence);
        ShowCursor(TRUE);
    }
    for (GLWindow &screen : screens)
        closeScreen(screen);
    if (running)
        CloseHandle(running);
    return exitCode;
}

// /p: a child window over the whole client area of the Screen Saver Settings' little screen,
// for as long as that window lasts.
int runPreview(const Program &program, AppInfo &appInfo, unsigned long handle)
{
    const HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (!IsWindow(parent)) {
        saverLog(program, "there is no window " + std::to_string(handle) + " to preview in");
        return 1;
    }
    // The desktop is the whole screen, not a preview's little one: a preview there would cover
    // everything, take no input and, since the desktop never goes, never end.
    if (parent == GetDesktopWindow() || parent == GetShellWindow()) {
        saverLog(program, "window " + std::to_string(handle) + " is the desktop: no preview there");
        return 1;
    }
    run.preview = true;
    // The parent's client area in the units the child is made in: Windows makes a child of
    // another process's window take that window's DPI awareness, whatever the manifest says.
    takeAwarenessOf(parent);
    std::vector<GLWindow> screens = screensFor(appInfo, 1);
    GLWindow &window = screens.front();
    window.parent = parent;
    RECT client;
    if (!GetClientRect(parent, &client))
        return 0;  // gone already
    window.width = client.right - client.left;
    window.height = client.bottom - client.top;

    int exitCode = 0;
    const SaverSettings settings = readSaverSettings(program);
    if (!createWindowGL(window) || !buildSaverStage(program, window, settings.start, 0)) {
        // A parent that went away meanwhile ends the preview as it always does: quietly.
        if (IsWindow(parent)) {
            saverLog(program, "cannot draw the preview: " + lastErrorText());
            exitCode = 1;
        }
    } else {
        runScreens(&window, 1, nullptr, followParent, settings.cadence);
    }
    closeScreen(window);
    return exitCode;
}

// /c, or no argument: the dialog, owned by the given window or else the one in front.
int runSettings(const Program &program, HINSTANCE instance, unsigned long handle)
{
    HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (!handle || !IsWindow(owner))
        owner = GetForegroundWindow();
    return runSaverDialog(program, instance, owner) ? 0 : 1;
}

} // namespace

std::vector<RECT> saverMonitors()
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) {
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        monitors.push_back(RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
    }
    return monitors;
}

int saverJitterAt(POINT where)
{
    return scaledForDpi(kMouseJitter,
                        dpiAnswers().monitor(MonitorFromPoint(where, MONITOR_DEFAULTTONEAREST)));
}

void saverLog(const Program &program, const std::string &line)
{
    OutputDebugStringA((std::string(program.name) + ".scr: " + line + "\n").c_str());
}

int runSaver(const Program &program, HINSTANCE instance)
{
    const SaverLine line = parseSaverLine(argumentCount(), argumentValues());
    appInstance = instance;

    AppInfo appInfo{instance, kSaverClass};
    switch (line.mode) {
    case SaverLine::Mode::error:
        saverLog(program, line.error);
        return 2;
    case SaverLine::Mode::password:
        return 0;  // Windows 95's own password: nothing of ours
    case SaverLine::Mode::settings:
        return runSettings(program, instance, line.window);
    case SaverLine::Mode::fullScreen:
    case SaverLine::Mode::preview:
        break;
    }
    if (!registerSaverClass(appInfo)) {
        saverLog(program, "cannot register the window class: " + lastErrorText());
        return 1;
    }
    const int exitCode = line.mode == SaverLine::Mode::preview
                             ? runPreview(program, appInfo, line.window)
                             : runFullScreen(program, appInfo);
    UnregisterClassA(appInfo.className, instance);
    return exitCode;
}
