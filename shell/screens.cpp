// Screens and the loop that draws them. A screen is a window, its OpenGL context and its stage
// (one GLWindow record): the program's own window, another program's window it draws into, or
// one of a screen saver's windows, one per monitor. Every run builds its screens, draws them
// in this one loop and tears them down in this one order; the runs differ only in how they
// make their windows and in what input ends them.
#include "shell.h"

#include "platform/crt_time.h"
#include "platform/layer_shell.h"
#include "platform/performance_counter.h"
#include "stage/kaleidoscope.h"

#include <new>

Kaleidoscope *buildStage(const Program &program, const GLWindow &window, const StartState &start,
                         int screen, const StageCarry *carried)
{
    // The calendar second seeds the stage's generator; the counter starts its clock.
    Kaleidoscope *stage = new (std::nothrow) Kaleidoscope(
        program, window.width, window.height, readCounter(), crt::time(nullptr), start, screen,
        carried);
    if (!stage || !stage->scene) {
        delete stage;
        return nullptr;
    }
    RECT client;
    if (GetClientRect(window.hWnd, &client))
        stage->resize(client.right - client.left, client.bottom - client.top);
    return stage;
}

void closeScreen(GLWindow &window)
{
    destroyWindowGL(window);
    // The stage goes after its window: its scene's textures went with the context, and the
    // size messages of the next window's creation must not reach it.
    delete window.stage;
    window.stage = nullptr;
}

namespace {

// Whether a screen's window can be seen: not when Windows (or the X server, through our layer)
// says that other windows cover it wholly. Where the system does not tell, it always can.
bool unseen(const GLWindow &screen)
{
    RECT box;
    return GetClipBox(screen.hDC, &box) == NULLREGION;
}

} // namespace

void runScreens(GLWindow *screens, int count, HWND messagesOf, bool (*stillWanted)(GLWindow &),
                const Cadence &cadence)
{
    RunPace pace(cadence, count > 0 && screens[0].hDC ? GetDeviceCaps(screens[0].hDC, VREFRESH) : 0);
    MSG message{};
    for (;;) {
        if (PeekMessageA(&message, messagesOf, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return;
            DispatchMessageA(&message);
            continue;
        }
        if (stillWanted && !stillWanted(screens[0]))
            return;
        const CounterReading now = readCounter();
        pace.look(now);
        if (const std::int64_t wait = pace.millisecondsUntilFrame(now)) {
            // Asleep until the next frame is due, or until a message comes first.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait), QS_ALLINPUT);
            continue;
        }
        bool drawn = false;
        for (int i = 0; i < count; ++i) {
            GLWindow &screen = screens[i];
            if (!screen.stage)
                continue;
            screen.stage->holdForPower(pace.heldForPower(), now);
            if (!screen.isVisible || !frameDue(screen.hDC) || unseen(screen))
                continue;  // minimised, covered, a monitor that stays black, an output not shown
            if (screen.stage->paused() && screen.pauseShown)
                continue;  // paused, and the picture it stopped at is shown
            if (count > 1)
                wglMakeCurrent(screen.hDC, screen.hRC);  // each screen draws in its own context
            renderAndSwap(screen);
            screen.pauseShown = screen.stage->paused();
            drawn = true;
        }
        if (drawn)
            pace.drawn(now);
        else if (pace.heldForPower())  // until the mains is back, or a message
            MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                      static_cast<DWORD>(pace.millisecondsUntilLook(now)),
                                      QS_ALLINPUT);
        else
            WaitMessage();  // asleep until a message, such as the one that restores a window
    }
}

CounterReading readCounter()
{
    LARGE_INTEGER frequency, now;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        QueryPerformanceCounter(&now);
        return {now.QuadPart, frequency.QuadPart};
    }
    return {static_cast<std::int64_t>(GetTickCount64()), 1000};
}

void renderAndSwap(GLWindow &window)
{
    // One reading a frame: the stage's clock and the rate both count by it.
    const CounterReading now = readCounter();
    window.stage->renderFrame(kMirrorRequested, now);
    if (window.showsRate) {
        window.rate.counted(now.count, now.frequency);
        drawRateText(window.rate.text(), window.stage->width, window.stage->height);
    }
    SwapBuffers(window.hDC);
}
