// The window procedure, called as the message loop calls it, on a real window of the shell's
// own making.
#include "platform/crt_time.h"
#include "platform/sdl/faults.h"
#include "shell/shell.h"
#include "support/shell_window.h"
#include "support/test_window.h"
#include "stage/kaleidoscope.h"
#include "support/test_scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

class WindowProc : public ::testing::Test {
protected:
    WindowProc()
    {
        startTestVideo();
        appInfo = AppInfo{nullptr, "OpenGL"};
        prepareWindowedRecord(window, appInfo);
        EXPECT_TRUE(registerWindowClass(appInfo));
        EXPECT_TRUE(createWindowGL(window));
        window.stage = new Kaleidoscope(testProgram, window.width, window.height, readCounter(),
                                        crt::time(nullptr));
        isProgramLooping = 1;
        createFullScreen = 0;
        drainMessages();
    }
    ~WindowProc() override
    {
        destroyWindowGL(window);
        delete window.stage;
        UnregisterClassA("OpenGL", nullptr);
        activeWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        return windowProc(window.hWnd, message, wParam, lParam);
    }
    // Whether the message went on to DefWindowProcA.
    bool passedOn(UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        const long before = defaultProcessingCount();
        send(message, wParam, lParam);
        return defaultProcessingCount() > before;
    }
    // The messages waiting for the window, taken off the queue.
    std::vector<UINT> drainMessages()
    {
        std::vector<UINT> messages;
        MSG message;
        while (PeekMessageA(&message, window.hWnd, 0, 0, PM_REMOVE))
            messages.push_back(message.message);
        return messages;
    }

    AppInfo appInfo{};
    GLWindow window{};
};

TEST_F(WindowProc, TheRecordIsFoundThroughAWholePointer)
{
    const auto stored = static_cast<std::uintptr_t>(GetWindowLongPtrA(window.hWnd, GWLP_USERDATA));
    EXPECT_EQ(stored, reinterpret_cast<std::uintptr_t>(&window));
    EXPECT_GT(stored >> 32, 0u) << "a record above 4 GiB, which a 32-bit slot would cut";
}

TEST_F(WindowProc, ScreenSaverAndMonitorPowerAreRefusedOtherSystemCommandsPassedOn)
{
    EXPECT_FALSE(passedOn(WM_SYSCOMMAND, SC_SCREENSAVE));
    EXPECT_FALSE(passedOn(WM_SYSCOMMAND, SC_MONITORPOWER));
    EXPECT_TRUE(passedOn(WM_SYSCOMMAND, 0xF020));  // SC_MINIMIZE
    EXPECT_TRUE(passedOn(WM_SYSCOMMAND, SC_SCREENSAVE + 1)) << "the whole wParam is compared";
    EXPECT_EQ(drainMessages(), std::vector<UINT>{});

    // Closing by the system menu passes on, and the default handling asks the window to close.
    EXPECT_TRUE(passedOn(WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_EQ(drainMessages(), std::vector<UINT>{WM_QUIT});
    EXPECT_EQ(isProgramLooping, 0);
}

TEST_F(WindowProc, KeysAbove255ArePassedOnAndDoNothing)
{
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        EXPECT_TRUE(passedOn(message, 256 + 'M'));
        EXPECT_TRUE(passedOn(message, 256 + VK_ESCAPE));
    }
    EXPECT_FALSE(window.stage->mirrorOff);
    EXPECT_EQ(isProgramLooping, 1);
    EXPECT_FALSE(passedOn(WM_KEYUP, 'M'));
    EXPECT_FALSE(passedOn(WM_KEYUP, VK_ESCAPE));
    EXPECT_EQ(drainMessages(), std::vector<UINT>{});
}

TEST_F(WindowProc, EveryKeyOf0To255IsTakenAndOnlyTheCommandKeysDoAnything)
{
    for (WPARAM key = 0; key <= 255; ++key) {
        if (key == VK_ESCAPE || key == VK_F1 || (key >= '1' && key <= '7') || key == 'M' ||
            key == 'P' || key == 'S')
            continue;
        const MirrorLayout *layout = &window.stage->timeLine.currentLayout();
        EXPECT_FALSE(passedOn(WM_KEYDOWN, key)) << key;
        EXPECT_EQ(send(WM_KEYDOWN, key), 0) << key;
        EXPECT_EQ(&window.stage->timeLine.currentLayout(), layout) << key;
        EXPECT_FALSE(window.stage->mirrorOff) << key;
        EXPECT_TRUE(window.stage->glowOff) << key;
    }
    EXPECT_EQ(drainMessages(), std::vector<UINT>{});
    EXPECT_EQ(isProgramLooping, 1);
}

TEST_F(WindowProc, Keys1To7ChooseLayouts0To6AndMAndSFlipTheirSwitches)
{
    for (int key = '1'; key <= '7'; ++key) {
        EXPECT_EQ(send(WM_KEYDOWN, key), 0);
        EXPECT_EQ(&window.stage->timeLine.currentLayout(), &window.stage->timeLine.layout(key - '1'));
    }
    send(WM_KEYDOWN, 'M');
    EXPECT_TRUE(window.stage->mirrorOff);
    send(WM_KEYDOWN, 'M');
    EXPECT_FALSE(window.stage->mirrorOff);
    send(WM_KEYDOWN, 'S');
    EXPECT_FALSE(window.stage->glowOff);
}

TEST_F(WindowProc, EscapeAndClosingEndTheProgramWithoutDestroyingTheWindow)
{
    for (auto [message, wParam] : {std::pair{WM_KEYDOWN, VK_ESCAPE}, std::pair{WM_CLOSE, WPARAM(0)}}) {
        isProgramLooping = 1;
        EXPECT_EQ(send(message, wParam), 0);
        EXPECT_EQ(drainMessages(), std::vector<UINT>{WM_QUIT});
        EXPECT_EQ(isProgramLooping, 0);
        EXPECT_NE(GetWindowLongPtrA(window.hWnd, GWLP_USERDATA), 0) << "the window is still there";
    }
}

TEST_F(WindowProc, F1AsksForTheToggleWhichFlipsTheModeAndEndsTheLoopPass)
{
    send(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(drainMessages(), std::vector<UINT>{WM_TOGGLEFULLSCREEN});
    EXPECT_EQ(createFullScreen, 0) << "F1 only asks";

    for (int expected : {1, 0, 1}) {
        EXPECT_TRUE(passedOn(WM_TOGGLEFULLSCREEN, 0));
        EXPECT_EQ(createFullScreen, expected);
        EXPECT_EQ(drainMessages(), std::vector<UINT>{WM_QUIT});
        EXPECT_EQ(isProgramLooping, 1) << "the outer loop builds the next window";
    }
}

TEST_F(WindowProc, SizeMessagesFollowTheMinimisedStateAndReachTheStage)
{
    const int width = window.stage->width;
    EXPECT_EQ(send(WM_SIZE, SIZE_MINIMIZED, 0), 0);
    EXPECT_EQ(window.isVisible, 0);
    EXPECT_EQ(window.stage->width, width) << "a minimised window keeps its stage's size";

    EXPECT_EQ(send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(window.isVisible, 1);
    EXPECT_EQ(window.stage->width, 300);
    EXPECT_EQ(window.stage->height, 200);

    send(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600)), 0);
    EXPECT_EQ(window.isVisible, 1);
    EXPECT_EQ(window.stage->width, 800);

    EXPECT_TRUE(passedOn(WM_SIZE, 3, MAKELPARAM(10, 10)));  // SIZE_MAXSHOW
    EXPECT_EQ(window.stage->width, 800);
}

TEST(WindowRebuild, SizeMessagesOfTheNextWindowsCreationFindNoStage)
{
    // Between teardown and the next stage the record holds no stage, and creating the next
    // window (which sends size messages) touches none.
    startTestVideo();
    AppInfo appInfo{nullptr, "OpenGL"};
    GLWindow window;
    prepareWindowedRecord(window, appInfo);
    ASSERT_TRUE(registerWindowClass(appInfo));
    ASSERT_TRUE(createWindowGL(window));
    EXPECT_EQ(window.stage, nullptr);
    EXPECT_EQ(window.isVisible, 1);
    destroyWindowGL(window);
    EXPECT_EQ(window.hWnd, nullptr);
    EXPECT_EQ(window.hDC, nullptr);
    EXPECT_EQ(window.hRC, nullptr);
    EXPECT_EQ(openHandles().windows, 0);
    EXPECT_EQ(openHandles().glContexts, 0);
    UnregisterClassA("OpenGL", nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
