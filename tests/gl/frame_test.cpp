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
    scene.init();
    scene.update();
    scene.beginDraw();
    scene.draw();
    scene.endDraw();
    EXPECT_TRUE(scene.clipsWedges());
    EXPECT_FALSE(scene.keepsFrame());
    EXPECT_FALSE(scene.wantsGlow());
    EXPECT_TRUE(scene.allowsMirror());
}

TEST_F(Frames, ConstructionSetsUpTheSceneAndTheDepthState)
{
    int indexAsked = -1;
    setSceneFactory([&](Kaleidoscope &stage) {
        indexAsked = stage.sceneIndex;
        return new TestScene(stage);
    });
    auto stage = makeStage();
    ASSERT_NE(stage->scene, nullptr);
    EXPECT_EQ(indexAsked, 0);
    EXPECT_EQ(sceneOf(*stage).calls, std::vector<std::string>{"init"});
    EXPECT_EQ(&stage->scene->stage, stage.get());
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
        EXPECT_EQ(stage->layouts[k].wedgeCount, 10 + 2 * k);
    EXPECT_GE(stage->currentLayout, &stage->layouts[0]);
    EXPECT_LE(stage->currentLayout, &stage->layouts[kLayoutCount - 1]);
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
    stage->renderFrame(kMirrorRequested);  // and a frame of no height draws without complaint
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Frames, AFrameUpdatesOnceThenDrawsAndFlushes)
{
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    scene.calls.clear();
    setTime(1.0);
    stage->renderFrame(kMirrorRequested);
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
        stage->renderFrame(c.flags);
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
        stage->renderFrame(kMirrorRequested);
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
        first->renderFrame(kMirrorRequested);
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
    second->renderFrame(kMirrorRequested);
    EXPECT_EQ(drawBuffer(), GL_FRONT);
    second.reset();

    // The stage of another screen (another monitor) clears its own first two.
    auto other = makeStage({}, 1);
    other->renderFrame(kMirrorRequested);
    EXPECT_EQ(drawBuffer(), GL_BACK);
}

TEST_F(Frames, AStageBuiltAfterTheFirstFramesGetsNoForcedClear)
{
    configure = [](TestScene &scene) { scene.keeps = true; };
    auto first = makeStage();
    first->renderFrame(kMirrorRequested);
    const StageCarry carried = first->handOver();
    first.reset();
    auto second = makeStage({}, 0, &carried);
    second->renderFrame(kMirrorRequested);
    EXPECT_EQ(drawBuffer(), GL_BACK) << "the second frame of the screen is still forced";
    second->renderFrame(kMirrorRequested);
    EXPECT_EQ(drawBuffer(), GL_FRONT);
}

} // namespace
