// The stage's construction and the order of work in one frame, in a real context.
#include "support/stage_fixture.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

using Frames = StageTest;

GLint drawBuffer()
{
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    return buffer;
}

// Fills both colour buffers with red, so a frame that does not clear colour leaves red behind.
void paintBothBuffersRed()
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glDrawBuffer(GL_FRONT_AND_BACK);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool isRed(const Frame &frame)
{
    const std::uint8_t *centre = frame.at(frame.width / 2, frame.height / 2);
    return centre[0] == 255 && centre[1] == 0 && centre[2] == 0;
}

TEST_F(Frames, TheBaseSceneDrawsNothingClipsNeverKeepsTheFrameWantsNoGlowAndAllowsMirroring)
{
    setSceneFactory(nullptr);  // the test program then builds a plain Scene
    auto stage = makeStage();
    Scene &scene = *stage->scene;
    scene.init(stage->sceneContext);
    scene.update(stage->sceneContext);
    scene.beginDraw();
    scene.draw(stage->sceneContext);
    scene.endDraw();
    EXPECT_TRUE(scene.clipsWedges());
    EXPECT_FALSE(scene.keepsFrame());
    EXPECT_FALSE(scene.wantsGlow());
    EXPECT_TRUE(scene.allowsMirror());
}

TEST_F(Frames, ConstructionSetsUpTheSceneAndTheDepthState)
{
    auto stage = makeStage();
    ASSERT_NE(stage->scene, nullptr);
    EXPECT_EQ(stage->sceneIndex, 0);  // the index the test program builds its scene for
    EXPECT_EQ(sceneOf(*stage).calls, std::vector<std::string>{"init"});
    EXPECT_EQ(sceneOf(*stage).handed, &stage->sceneContext);
    EXPECT_FALSE(stage->mirrorOff);
    EXPECT_TRUE(stage->glowOff);
    EXPECT_TRUE(stage->useDepthTest);

    GLint viewport[4], depthFunc = 0;
    GLfloat clearDepth = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 0, kWindowSize, kWindowSize}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_EQ(clearDepth, 1.0f);

    for (int k = 0; k < kLayoutCount; ++k)
        EXPECT_EQ(stage->timeLine.layout(k).wedgeCount, 10 + 2 * k);
    EXPECT_GE(&stage->timeLine.currentLayout(), &stage->timeLine.layout(0));
    EXPECT_LE(&stage->timeLine.currentLayout(), &stage->timeLine.layout(kLayoutCount - 1));
}

TEST_F(Frames, TheProjectionLooksAt90DegreesAndAZeroHeightCountsAsOnePixel)
{
    auto stage = makeStage();
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_FLOAT_EQ(projection[0], 1.0f);  // cot(45°) / aspect 1
    EXPECT_FLOAT_EQ(projection[5], 1.0f);

    stage->resize(300, 0);
    EXPECT_EQ(stage->width, 300);
    EXPECT_EQ(stage->height, 0);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    for (float value : projection)
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_FLOAT_EQ(projection[0], 1.0f / 300.0f);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    stage->renderFrame(kMirrorRequested, counter);  // and a frame of no height draws without complaint
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Frames, AFrameUpdatesOnceThenDrawsAndFlushes)
{
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    scene.calls.clear();
    setTime(1.0);
    stage->renderFrame(kMirrorRequested, counter);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"update", "beginDraw", "endDraw"}));
    EXPECT_EQ(scene.updateSeconds, std::vector<float>{1.0f});
}

TEST_F(Frames, MirroringNeedsTheFlagTheScenesConsentAndTheUserSwitchOn)
{
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    struct {
        std::uint32_t flags;
        bool allows;
        bool mirrorOff;
        bool mirroring;
    } cases[] = {
        {kMirrorRequested, true, false, true},
        {0xffffffffu, true, false, true},
        {~kMirrorRequested, true, false, false},
        {0, true, false, false},
        {kMirrorRequested, false, false, false},
        {kMirrorRequested, true, true, false},
    };
    for (const auto &c : cases) {
        scene.mirror = c.allows;
        if (stage->mirrorOff != c.mirrorOff)
            stage->toggleMirror();
        scene.draws = 0;
        stage->renderFrame(c.flags, counter);
        EXPECT_EQ(stage->mirroringActive, c.mirroring) << std::hex << "flags " << c.flags;
        EXPECT_EQ(scene.draws > 1, c.mirroring) << std::hex << "flags " << c.flags;
    }
}

TEST_F(Frames, AToggleFlipsItsSwitchEachTime)
{
    auto stage = makeStage();
    for (bool expected : {true, false, true}) {
        stage->toggleMirror();
        EXPECT_EQ(stage->mirrorOff, expected);
        stage->toggleGlow();
        EXPECT_EQ(stage->glowOff, !expected);
    }
}

TEST_F(Frames, ASceneThatDoesNotKeepItsFrameIsDrawnIntoAClearedBackBufferEveryFrame)
{
    auto stage = makeStage();
    for (int frameNumber = 1; frameNumber <= 4; ++frameNumber) {
        paintBothBuffersRed();
        stage->renderFrame(kMirrorRequested, counter);
        EXPECT_EQ(drawBuffer(), GL_BACK) << "frame " << frameNumber;
        EXPECT_FALSE(isRed(window.read(GL_BACK))) << "frame " << frameNumber;
    }
}

TEST_F(Frames, TheTwoForcedFullClearsBelongToTheFirstTwoFramesOfTheScreen)
{
    configure = [](TestScene &scene) { scene.keeps = true; };
    auto first = makeStage();
    for (int frameNumber = 1; frameNumber <= 4; ++frameNumber) {
        paintBothBuffersRed();
        first->renderFrame(kMirrorRequested, counter);
        const bool forced = frameNumber <= 2;
        EXPECT_EQ(drawBuffer(), forced ? GL_BACK : GL_FRONT) << "frame " << frameNumber;
        if (forced)
            EXPECT_FALSE(isRed(window.read(GL_BACK))) << "frame " << frameNumber;
        else  // drawn over the old colour, into the buffer on show
            EXPECT_TRUE(isRed(window.read(GL_FRONT))) << "frame " << frameNumber;
    }

    // A stage built after a window rebuild gets none of them.
    const StageCarry carried = first->handOver();
    first.reset();
    auto second = makeStage({}, 0, &carried);
    paintBothBuffersRed();
    second->renderFrame(kMirrorRequested, counter);
    EXPECT_EQ(drawBuffer(), GL_FRONT);
    second.reset();

    // The stage of another screen (another monitor) clears its own first two.
    auto other = makeStage({}, 1);
    other->renderFrame(kMirrorRequested, counter);
    EXPECT_EQ(drawBuffer(), GL_BACK);
}

TEST_F(Frames, AStageBuiltAfterTheFirstFramesGetsNoForcedClear)
{
    configure = [](TestScene &scene) { scene.keeps = true; };
    auto first = makeStage();
    first->renderFrame(kMirrorRequested, counter);
    const StageCarry carried = first->handOver();
    first.reset();
    auto second = makeStage({}, 0, &carried);
    second->renderFrame(kMirrorRequested, counter);
    EXPECT_EQ(drawBuffer(), GL_BACK) << "the second frame of the screen is still forced";
    second->renderFrame(kMirrorRequested, counter);
    EXPECT_EQ(drawBuffer(), GL_FRONT);
}

// The stage's time is the time line it is handed readings for: its scene's set-up sees the
// moment the clock started at, each frame's update the frame's reading, and a stage built
// after a rebuild hands its scene's set-up the running clock and goes on with the glide.
TEST_F(Frames, TheScenesSetUpSeesTheStartAndEachUpdateTheFramesReading)
{
    // n milliseconds as the clock has them: n × 0.001f, rounded into a float.
    auto at = [](int n) { return static_cast<float>(n * static_cast<double>(0.001f)); };
    counter.count = 123456789;  // the origin is wherever the counter stands
    auto first = makeStage(StartState{2});
    EXPECT_EQ(sceneOf(*first).initSeconds, 0.0);
    first->selectLayout(5, true);
    counter.count += 1500 * kFrequency / 1000;
    frame(*first);
    EXPECT_EQ(sceneOf(*first).updateSeconds, std::vector<float>{at(1500)});
    const StageCarry carried = first->handOver();
    first.reset();

    counter.count += 500 * kFrequency / 1000;
    auto second = makeStage(StartState{6}, 0, &carried);
    EXPECT_EQ(sceneOf(*second).initSeconds, at(2000));
    const float angle = second->timeLine.transitionStep().wedgeAngle;
    EXPECT_EQ(angle, 360.0f / 20) << "the glide carried on, and ended at 2 s";
    counter.count += 1000 * kFrequency / 1000;
    second->advance(counter);
    EXPECT_EQ(sceneOf(*second).updateSeconds, std::vector<float>{at(3000)});
}

// The stage begins its time line as a time line begun alike (the time line's own tests hold
// what that is), and its scene draws on from there: the scene's first draw is the number that
// follows the layout's.
TEST_F(Frames, TheStageSeedsFromTheCalendarSecondItIsHandedAndItsSceneDrawsNext)
{
    for (std::time_t second : {std::time_t{1797379072}, std::time_t{1797379072 + 77}}) {
        for (int screen : {0, 3}) {
            TimeLine alike(second, screen);
            alike.begin(kAnyLayout, counter);
            Kaleidoscope stage(testProgram, kWindowSize, kWindowSize, counter, second, {}, screen);
            const int drawn = sceneOf(stage).handed->random().rand();
            EXPECT_EQ(&stage.timeLine.currentLayout() - &stage.timeLine.layout(0),
                      &alike.currentLayout() - &alike.layout(0));
            EXPECT_EQ(drawn, alike.random.rand()) << second << ", screen " << screen;
        }
    }
}

} // namespace
