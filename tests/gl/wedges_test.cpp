// Wedge drawing in a real context: how often the scene is drawn, the state left behind, and
// the symmetry of the read-back picture for every layout.
#include "support/stage_fixture.h"
#include "support/symmetry.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>

namespace {

using Wedges = StageTest;

TEST_F(Wedges, MirroringDrawsTwiceTheHalfOfTheWedgeCountRoundedUpElseOnce)
{
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    for (float angle : {36.0f, 30.0f, 25.714285f, 22.5f, 20.0f, 18.0f, 16.363636f, 33.0f, 35.9f}) {
        MirrorLayout layout;
        initLayout(layout, angle);
        for (bool mirroring : {true, false}) {
            stage->mirroringActive = mirroring;
            scene.draws = 0;
            stage->drawMirrored(layout);
            const int expected = mirroring ? 2 * ((layout.wedgeCount + 1) / 2) : 1;
            EXPECT_EQ(scene.draws, expected) << "angle " << angle << ", mirroring " << mirroring;
        }
    }
}

TEST_F(Wedges, ClipPlanesAreOnDuringDrawOnlyWhenTheSceneClipsAndMirroringIsActive)
{
    std::vector<bool> planesOn;
    configure = [&](TestScene &scene) {
        scene.paint = [&] {
            planesOn.push_back(glIsEnabled(GL_CLIP_PLANE0) && glIsEnabled(GL_CLIP_PLANE1));
        };
    };
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    for (bool clips : {true, false})
        for (bool mirroring : {true, false}) {
            scene.clips = clips;
            stage->mirroringActive = mirroring;
            planesOn.clear();
            stage->drawMirrored(stage->timeLine.layout(0));
            ASSERT_FALSE(planesOn.empty());
            for (bool on : planesOn)
                EXPECT_EQ(on, clips && mirroring) << "clips " << clips << ", mirroring " << mirroring;
        }
}

TEST_F(Wedges, AfterwardsThePlanesAreOffTheFrontFaceIsCounterClockwiseAndTheMatrixIsUnchanged)
{
    configure = [](TestScene &scene) {
        scene.paint = [] {  // a scene that leaves a mess of its own
            glEnable(GL_CLIP_PLANE2);
            glFrontFace(GL_CW);
        };
    };
    auto stage = makeStage();
    for (bool mirroring : {true, false}) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.3, -0.2, 5.5, 0, 0, 0, 0, 1, 0);
        std::array<float, 16> before{}, after{};
        GLint depthBefore = 0, depthAfter = 0;
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        stage->mirroringActive = mirroring;
        stage->drawMirrored(stage->timeLine.layout(3));

        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        GLint frontFace = 0;
        glGetIntegerv(GL_FRONT_FACE, &frontFace);
        EXPECT_EQ(after, before);
        EXPECT_EQ(depthAfter, depthBefore);
        EXPECT_EQ(frontFace, GL_CCW);
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE2));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(Wedges, BeginAndEndDrawBracketEveryPass)
{
    auto stage = makeStage();
    TestScene &scene = sceneOf(*stage);
    scene.calls.clear();
    stage->mirroringActive = true;
    stage->drawMirrored(stage->timeLine.layout(0));
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"beginDraw", "endDraw"}));
}

// The scene drawn straight, with the stage's camera, and no kaleidoscope at all.
Frame plainPicture(TestWindow &window)
{
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    paintAsymmetricPicture();
    return window.read(GL_BACK);
}

TEST_F(Wedges, EveryLayoutGivesAKaleidoscopeOfTheScenesFirstWedge)
{
    configure = [](TestScene &scene) { scene.paint = paintAsymmetricPicture; };
    auto stage = makeStage();
    const Frame plain = plainPicture(window);
    keepPicture(plain, "plain");

    for (int index = 0; index < kLayoutCount; ++index) {
        stage->selectLayout(index, false);
        stage->renderFrame(kMirrorRequested, counter);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "layout" + std::to_string(index));

        const double a = stage->timeLine.layout(index).wedgeAngle;
        const WedgeGeometry wedges{a};
        SCOPED_TRACE("layout " + std::to_string(index));
        // The first wedge is the scene itself, unturned and unmirrored,
        EXPECT_LT(sectorMismatch(frame, plain, wedges, 270.0, 270.0 + a), 0.005);
        // the picture repeats after every two wedges,
        EXPECT_LT(rotationMismatch(frame, wedges, 2 * a), 0.005);
        // and it is its own mirror image about the wedge's edges.
        EXPECT_LT(reflectionMismatch(frame, wedges, 270.0), 0.005);
        EXPECT_LT(reflectionMismatch(frame, wedges, 270.0 + a), 0.005);
        // The measures have teeth: the scene alone has none of these symmetries.
        EXPECT_GT(rotationMismatch(plain, wedges, 2 * a), 0.2);
        EXPECT_GT(reflectionMismatch(plain, wedges, 270.0), 0.2);
    }
}

TEST_F(Wedges, WithMirroringOffTheFrameIsExactlyTheOneUnclippedCopy)
{
    configure = [](TestScene &scene) { scene.paint = paintAsymmetricPicture; };
    auto stage = makeStage();
    const Frame plain = plainPicture(window);

    for (auto [flags, mirrorOff] : {std::pair{kMirrorRequested, true}, std::pair{0u, false},
                                    std::pair{~kMirrorRequested, false}}) {
        if (stage->mirrorOff != mirrorOff)
            stage->toggleMirror();
        stage->renderFrame(flags, counter);
        const Frame frame = window.read(GL_BACK);
        EXPECT_TRUE(frame.rgb == plain.rgb) << "flags " << std::hex << flags << ", mirrorOff "
                                            << mirrorOff;
    }
}

} // namespace
