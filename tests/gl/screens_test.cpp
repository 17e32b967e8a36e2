// The loop every run draws its screens with, driving two screens at once as a screen saver on
// two monitors does: two windows, each with its own context and its own discs stage, drawn by
// the loop itself. Each stage draws its own picture, symmetric, with its own glow.
#include "platform/performance_counter.h"
#include "programs/programs.h"
#include "shell/shell.h"
#include "stage/kaleidoscope.h"
#include "support/shell_window.h"
#include "support/symmetry.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

FakePerformanceCounter counter{1000, 0, 0};
int roundsLeft = 0;
GLWindow *loopScreens = nullptr;
int roundsBegun = 0;
int lastRoundSeen[2] = {0, 0};  // the last round in which each screen's window could be seen

// The loop asks before each round of frames: the clock moves a frame's worth, and the loop
// ends after the rounds the test wants. A round draws each screen whose window can be seen:
// the other tests' windows on the same X server may cover ours at any moment, and nothing
// changes that between this question and the round (only the loop's look for messages does).
bool anotherRound(GLWindow &)
{
    counter.count += 40;
    if (roundsLeft-- <= 0)
        return false;
    ++roundsBegun;
    for (int i = 0; i < 2; ++i) {
        RECT box;
        if (GetClipBox(loopScreens[i].hDC, &box) != NULLREGION)
            lastRoundSeen[i] = roundsBegun;
    }
    return true;
}

// The screen's next frame, read from its back buffer before any swap: what a window shows of
// its front buffer depends on the windows above it.
Frame nextFrame(const GLWindow &screen)
{
    wglMakeCurrent(screen.hDC, screen.hRC);
    screen.stage->renderFrame(kMirrorRequested, readCounter());
    glFinish();
    Frame frame;
    frame.width = screen.stage->width;
    frame.height = screen.stage->height;
    frame.rgb.resize(std::size_t(frame.width) * frame.height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}

long brightness(const Frame &frame)
{
    long sum = 0;
    for (std::uint8_t value : frame.rgb)
        sum += value;
    return sum;
}

double differingShare(const Frame &a, const Frame &b)
{
    int differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > 48) {
                ++differing;
                break;
            }
    return differing / double(a.width * a.height);
}

TEST(Screens, TheLoopDrawsTwoScreensEachWithAStageAndAPictureOfItsOwn)
{
    startTestVideo();
    installFakePerformanceCounter(&counter);
    replaceExtensionString("GL_ARB_multitexture GL_EXT_compiled_vertex_array");
    AppInfo appInfo{nullptr, "OpenGL"};
    ASSERT_TRUE(registerWindowClass(appInfo));
    GLWindow screens[2];
    // Both start alike, but for the screen each stage is built for.
    const StartState start{3, true, true, false};  // 14 wedges, mirrored, with the glow
    for (int i = 0; i < 2; ++i) {
        prepareWindowedRecord(screens[i], appInfo);
        ASSERT_TRUE(createWindowGL(screens[i]));
        screens[i].stage = buildStage(discsProgram, screens[i], start, i);
        ASSERT_NE(screens[i].stage, nullptr);
        // Side by side, as on two monitors: a window wholly covered by another draws nothing.
        SDL_SetWindowPosition(SDL_GL_GetCurrentWindow(), 640 * i, 0);
    }
    activeWindow = nullptr;  // size messages of either window reach no stage through it

    roundsLeft = 8;
    loopScreens = screens;
    runScreens(screens, 2, nullptr, anotherRound, Cadence{0, OnBattery::same});

    Frame pictures[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Kaleidoscope &stage = *screens[i].stage;
        // Alone on the display, both draw all eight rounds; each drew its last round seen.
        EXPECT_NEAR(stage.timeLine.seconds(), 0.04 * lastRoundSeen[i], 1e-6)
            << "each stage drew the rounds its window could be seen in";
        EXPECT_EQ(&stage.timeLine.currentLayout(), &stage.timeLine.layout(2));
        pictures[i] = nextFrame(screens[i]);
        keepPicture(pictures[i], "screens_" + std::to_string(i));
        const WedgeGeometry wedges{360.0 / 14};
        EXPECT_LT(rotationMismatch(pictures[i], wedges, 2 * wedges.wedgeAngle), 0.01);
        EXPECT_LT(reflectionMismatch(pictures[i], wedges, 270.0), 0.01);
    }
    // Each stage's glow, in its own context with its own texture: the same moment without it
    // is darker, on either screen.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        screens[i].stage->toggleGlow();
        const Frame withoutGlow = nextFrame(screens[i]);
        EXPECT_GT(brightness(pictures[i]), brightness(withoutGlow) * 11 / 10);
    }
    EXPECT_GT(differingShare(pictures[0], pictures[1]), 0.05) << "two screens drew alike";

    for (GLWindow &screen : screens)
        closeScreen(screen);
    UnregisterClassA("OpenGL", nullptr);
    replaceExtensionString(nullptr);
    installFakePerformanceCounter(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
