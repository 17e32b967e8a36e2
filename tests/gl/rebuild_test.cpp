// Window rebuilds as F1 makes them, fifty times over: nothing stays behind. The heap in use
// after the last rebuild is what it was after the tenth (a stage, its scene, the discs and the
// texture record of every torn-down window are gone; each window's textures went with its
// context), and no window, context or class is left open.
#include "platform/sdl/faults.h"
#include "platform/performance_counter.h"
#include "programs/programs.h"
#include "shell/shell.h"
#include "support/shell_window.h"
#include "scenes/discs/discs_scene.h"
#include "stage/kaleidoscope.h"
#include "support/test_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

namespace {

TEST(Rebuilds, FiftyRebuildsLeaveTheHeapAsTheTenthLeftIt)
{
    startTestVideo();
    FakePerformanceCounter counter{1000, 0, 0};
    installFakePerformanceCounter(&counter);
    AppInfo appInfo{nullptr, "OpenGL"};
    ASSERT_TRUE(registerWindowClass(appInfo));
    GLWindow window;
    prepareWindowedRecord(window, appInfo);

    std::size_t afterTenth = 0;
    for (int round = 1; round <= 50; ++round) {
        ASSERT_TRUE(createWindowGL(window));
        pinGLDriver();
        window.stage = new Kaleidoscope(discsProgram, window.width, window.height, readCounter(), 0);
        // A few passes of the message loop: the messages first, then a frame.
        for (int frame = 0; frame < 3; ++frame) {
            MSG message;
            while (PeekMessageA(&message, window.hWnd, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            counter.count += 16;
            renderAndSwap(window);
        }
        // The teardown WinMain does after every pass of its loop.
        destroyWindowGL(window);
        delete window.stage;
        window.stage = nullptr;
        malloc_trim(0);
        if (round == 10)
            afterTenth = mallinfo2().uordblks;
    }
    const std::size_t afterFiftieth = mallinfo2().uordblks;
    // A stage left behind by each rebuild would keep at least its hundred discs: forty of
    // them are far more than this bound. Below it, SDL's event queue keeps the most events it
    // ever held, which a busy machine can raise by some tens of kilobytes late in the run;
    // smaller leaks are LeakSanitizer's to find, in the sanitizer build.
    constexpr std::size_t kBound = 256 * 1024;
    static_assert(40 * kDiscCount * sizeof(Disc) > kBound, "the bound catches lost stages");
    EXPECT_LT(afterFiftieth, afterTenth + kBound)
        << "bytes in use after the 10th rebuild: " << afterTenth << ", after the 50th: " << afterFiftieth;

    const OpenHandles open = openHandles();
    EXPECT_EQ(open.windows, 0);
    EXPECT_EQ(open.glContexts, 0);
    UnregisterClassA("OpenGL", nullptr);
    EXPECT_EQ(openHandles().windowClasses, 0);
    activeWindow = nullptr;
    installFakePerformanceCounter(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
