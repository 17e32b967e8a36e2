// Other programs' windows as the layer takes them: only a handle it gave out names one, and
// while a window of ours draws on one, X errors are the layer's to judge; before and after,
// they reach whichever handler was there before.
#include "platform/sdl/faults.h"
#include "platform/other_windows.h"
#include "platform/sdl/window_records.h"
#include "support/test_window.h"

#include <gtest/gtest.h>  // before Xlib's macros (None, Bool), which clash with its names
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char *kClass = "OtherWindowsTest";
constexpr unsigned long kNobody = 0x1fffff0;  // no client's window

int errorsSeen = 0;
int countError(Display *, XErrorEvent *)
{
    ++errorsSeen;
    return 0;
}

// Xlib's error handler of the moment, left in place.
XErrorHandler handlerNow()
{
    const XErrorHandler now = XSetErrorHandler(countError);
    XSetErrorHandler(now);
    return now;
}

// A window of another program (the test's own connection), 300 × 200, and the handler the
// test puts before the layer's: it counts errors and forgives them.
class OtherWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        startTestVideo();
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kClass;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, other);
        XSync(display, False);
        earlier = XSetErrorHandler(countError);
        errorsSeen = 0;
    }
    void TearDown() override
    {
        if (display) {
            XSetErrorHandler(earlier);
            if (other)
                XDestroyWindow(display, other);
            XCloseDisplay(display);
        }
        UnregisterClassA(kClass, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A window of ours filling parent, as the shell makes one; null when it cannot be made.
    HWND childOf(HWND parent)
    {
        return CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent,
                               nullptr, nullptr, nullptr);
    }
    // Whether an X error (a bad request on the test's connection) reaches the test's handler.
    bool errorReachesTheTest()
    {
        const int before = errorsSeen;
        XMapWindow(display, kNobody);
        XSync(display, False);
        return errorsSeen == before + 1;
    }

    Display *display = nullptr;
    Window other = 0;
    XErrorHandler earlier = nullptr;
};

Window xWindowOf(HWND ours)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(ours->sdl, &info) ? info.info.x11.window : 0;
}

HWND asHandle(unsigned long value)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
}

TEST_F(OtherWindows, AHandleNeitherOursNorGivenOutIsNoWindowAndXIsNotAsked)
{
    HWND ours = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(ours, nullptr);
    HWND stale = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(DestroyWindow(stale));
    // X windows that are there (X would say yes), a window of ours that went, and garbage.
    const struct {
        const char *what;
        HWND handle;
    } cases[] = {
        {"another program's X window, never given out", asHandle(other)},
        {"the X window behind a window of ours", asHandle(xWindowOf(ours))},
        {"a window of ours that is gone", stale},
        {"garbage", asHandle(0x5a5a5a5a5a5aul)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(IsWindow(c.handle));
        RECT rect{};
        EXPECT_FALSE(GetClientRect(c.handle, &rect));
        EXPECT_EQ(childOf(c.handle), nullptr);
        EXPECT_EQ(openHandles().windows, 1);
        EXPECT_EQ(openHandles().xConnections, 0);
    }
    EXPECT_EQ(handlerNow(), countError);
    EXPECT_EQ(errorsSeen, 0);
    DestroyWindow(ours);
}

TEST_F(OtherWindows, AHandleGivenOutNamesItsWindowWhileItIsThere)
{
    const struct {
        const char *what;
        HWND handle;
        LONG width, height;
    } cases[] = {
        {"a window by its id", otherProgramsWindow(other), 300, 200},
        {"the root window", GetDesktopWindow(), DisplayWidth(display, DefaultScreen(display)),
         DisplayHeight(display, DefaultScreen(display))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(IsWindow(c.handle));
        RECT rect{};
        ASSERT_TRUE(GetClientRect(c.handle, &rect));
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{0, 0, c.width, c.height}));
        EXPECT_EQ(openHandles().xConnections, 0) << "closed after each question";
    }
    EXPECT_EQ(otherProgramsWindow(0), nullptr);

    // Gone, it is no window, and nothing is drawn on it.
    XDestroyWindow(display, other);
    XSync(display, False);
    EXPECT_FALSE(IsWindow(cases[0].handle));
    RECT rect{};
    EXPECT_FALSE(GetClientRect(cases[0].handle, &rect));
    EXPECT_EQ(childOf(cases[0].handle), nullptr);
    other = 0;
    EXPECT_TRUE(IsWindow(cases[1].handle));
    EXPECT_EQ(openHandles().xConnections, 0);
}

TEST_F(OtherWindows, XErrorsAreTheLayersOnlyWhileAWindowOfOursDrawsOnOne)
{
    EXPECT_TRUE(errorReachesTheTest());
    HWND ours = childOf(otherProgramsWindow(other));
    ASSERT_NE(ours, nullptr);
    EXPECT_NE(handlerNow(), countError);
    EXPECT_EQ(openHandles().xConnections, 1);

    ASSERT_TRUE(DestroyWindow(ours));
    EXPECT_EQ(handlerNow(), countError) << "the handler from before is back";
    EXPECT_TRUE(errorReachesTheTest()) << "and an X error is no longer forgiven";
    EXPECT_EQ(openHandles().xConnections, 0);

    // A second time round, the same.
    ours = childOf(otherProgramsWindow(other));
    ASSERT_NE(ours, nullptr);
    EXPECT_NE(handlerNow(), countError);
    ASSERT_TRUE(DestroyWindow(ours));
    EXPECT_EQ(handlerNow(), countError);
    EXPECT_EQ(openHandles().xConnections, 0);
}

TEST_F(OtherWindows, AWindowThatGoesClosesOursAndTheHandlerFromBeforeIsBack)
{
    HWND ours = childOf(otherProgramsWindow(other));
    ASSERT_NE(ours, nullptr);
    XDestroyWindow(display, other);
    XSync(display, False);
    other = 0;

    // The message loop, for ten seconds at most: WM_CLOSE comes, and closes the window.
    std::vector<UINT> messages;
    for (Uint32 start = SDL_GetTicks(); IsWindow(ours) && SDL_GetTicks() - start < 10000;) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            messages.push_back(message.message);
            DispatchMessageA(&message);
        } else {
            SDL_Delay(10);
        }
    }
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(ours));
    EXPECT_EQ(handlerNow(), countError);
    EXPECT_TRUE(errorReachesTheTest());
    EXPECT_EQ(openHandles().xConnections, 0);
}

TEST_F(OtherWindows, AWindowThatCannotBeTakenOnLeavesTheHandlerFromBefore)
{
    XSetWindowAttributes attributes{};
    const Window inputOnly = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0,
                                           0, InputOnly, CopyFromParent, 0, &attributes);
    XSync(display, False);
    const struct {
        const char *what;
        HWND handle;
        const char *reason;
    } cases[] = {
        {"input only", otherProgramsWindow(inputOnly),
         "the window takes input only: nothing can be drawn into it"},
        {"gone", otherProgramsWindow(kNobody), "the window is gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(childOf(c.handle), nullptr);
        EXPECT_STREQ(SDL_GetError(), c.reason);
        EXPECT_EQ(handlerNow(), countError);
        EXPECT_TRUE(errorReachesTheTest());
        EXPECT_EQ(openHandles().xConnections, 0);
    }
    XDestroyWindow(display, inputOnly);
}

// While we draw, an X error that no window's going explains is one line and status 1. The
// death test runs in a process started afresh, with a window of its own.
TEST_F(OtherWindows, WhileDrawingAnUnexplainedXErrorIsOneLineAndStatus1)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!childOf(otherProgramsWindow(other)))
                std::exit(3);
            XMapWindow(display, kNobody);
            XSync(display, False);
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
            std::exit(2);
        },
        ::testing::ExitedWithCode(1),
        "X error while drawing on window 0x[0-9a-f]+: BadWindow \\(invalid Window parameter\\) "
        "\\(request 8\\.0\\)\n");
}

} // namespace
