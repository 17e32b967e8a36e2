// The glow overlay in a real context: what it adds to a picture, when, and the state it
// leaves behind.
#include "support/stage_fixture.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

// A full-screen quad of one grey, with depth testing off as a sprite scene draws.
void paintGrey(float level)
{
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor3f(level, level, level);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();
}

// What twelve additive layers do to an 8-bit channel of value v whose luminance is v too:
// each layer's alpha as the overlay accumulates it in single precision, each blend rounded
// by the framebuffer.
int withGlow(int v)
{
    float alpha = 0.075f;
    const float decrement = 0.075f / 12;
    double channel = v;
    for (int layer = 0; layer < 12; ++layer) {
        channel = std::min(255.0, std::round(channel + alpha * v));
        alpha -= decrement;
    }
    return static_cast<int>(channel);
}

class Glow : public StageTest {
protected:
    Glow()
    {
        configure = [this](TestScene &scene) {
            scene.glow = true;
            scene.paint = [this] { paintGrey(grey); };
        };
    }
    // The picture's centre after one frame. One unclipped copy of the grey: clipped
    // neighbouring wedges can leave a pixel between them undrawn.
    int centreOfFrame(Kaleidoscope &stage)
    {
        if (!stage.mirrorOff)
            stage.toggleMirror();
        stage.renderFrame(kMirrorRequested, counter);
        const Frame frame = window.read(GL_BACK);
        return frame.at(frame.width / 2, frame.height / 2)[0];
    }

    float grey = 0.4f;  // 102 of 255
};

TEST_F(Glow, NoneUntilSThenEveryFrameGains0_4875OfItsOwnLuminance)
{
    auto stage = makeStage();
    EXPECT_EQ(centreOfFrame(*stage), 102);
    EXPECT_EQ(centreOfFrame(*stage), 102);

    stage->toggleGlow();
    const int glowing = centreOfFrame(*stage);
    EXPECT_NEAR(glowing, 102 * 1.4875, 6);
    EXPECT_NEAR(glowing, withGlow(102), 1);

    // The first glow frame shows its own picture's glow; no earlier frame takes part.
    grey = 0.2f;
    stage->toggleGlow();
    EXPECT_EQ(centreOfFrame(*stage), 51);
    stage->toggleGlow();
    EXPECT_NEAR(centreOfFrame(*stage), withGlow(51), 1);

    stage->toggleGlow();
    EXPECT_EQ(centreOfFrame(*stage), 51) << "switched off again";
}

TEST_F(Glow, TheOverlayCoversExactlyTheViewportAndTheSmallPictureIsNeverSeen)
{
    auto stage = makeStage();
    stage->toggleGlow();
    // One unclipped copy: clipped neighbouring wedges can leave a pixel between them undrawn.
    stage->toggleMirror();
    stage->resize(200, 100);
    stage->renderFrame(kMirrorRequested, counter);
    const Frame frame = window.read(GL_BACK);
    keepPicture(frame, "glow_viewport");
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int value = frame.at(x, y)[0];
            if (x < 200 && y < 100) {
                inside += std::abs(value - withGlow(102)) > 1;
            } else {
                outside += value != 0;
            }
        }
    EXPECT_EQ(inside, 0) << "pixels of the viewport without the whole glow";
    EXPECT_EQ(outside, 0) << "pixels outside the viewport touched";
}

TEST_F(Glow, AfterTheOverlayDepthTestIsOnBlendingAndTexturingOffAndNoTextureBound)
{
    auto stage = makeStage();
    stage->toggleGlow();
    stage->renderFrame(kMirrorRequested, counter);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint bound = -1, source = 0, destination = 0, matrixMode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindowSize) << "the viewport is the window's again";
    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_FLOAT_EQ(projection[0], 1.0f) << "the stage's projection is back";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Glow, AGlowFrameDrawsTheSceneTwiceAfterOneUpdateAndAlwaysClearsFully)
{
    configure = [this](TestScene &scene) {
        scene.glow = true;
        scene.keeps = true;
        scene.paint = [this] { paintGrey(grey); };
    };
    auto stage = makeStage();
    for (int i = 0; i < 3; ++i)
        stage->renderFrame(kMirrorRequested, counter);  // past the forced clears
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_FRONT);

    stage->toggleGlow();
    TestScene &scene = sceneOf(*stage);
    scene.calls.clear();
    stage->renderFrame(kMirrorRequested, counter);
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_BACK) << "the glow needs the full clear";
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"update", "beginDraw", "endDraw", "beginDraw", "endDraw"}));
}

struct Extensions {
    const char *text;
    bool glows;
};

class GlowExtensions : public Glow, public ::testing::WithParamInterface<Extensions> {};

TEST_P(GlowExtensions, TheGlowNeedsBothExtensionNamesInTheString)
{
    replaceExtensionString(GetParam().text);
    auto stage = makeStage();
    replaceExtensionString(nullptr);
    stage->toggleGlow();
    const int centre = centreOfFrame(*stage);
    EXPECT_NEAR(centre, GetParam().glows ? withGlow(102) : 102, GetParam().glows ? 1 : 0)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, GlowExtensions,
    ::testing::Values(Extensions{"", false},
                      Extensions{"GL_ARB_multitexture GL_EXT_texture", false},
                      Extensions{"GL_EXT_compiled_vertex_array", false},
                      Extensions{"GL_EXT_compiled_vertex_array GL_ARB_multitexture", true},
                      // a name that only begins a longer one counts as found
                      Extensions{"GL_EXT_compiled_vertex_arrays GL_ARB_multitexture_plus", true}));

TEST_F(Glow, ASceneThatWantsNoGlowNeverGetsOne)
{
    configure = [this](TestScene &scene) { scene.paint = [this] { paintGrey(grey); }; };
    auto stage = makeStage();
    stage->toggleGlow();
    EXPECT_EQ(centreOfFrame(*stage), 102);
}

TEST_F(Glow, TheGlowOfAKaleidoscopeIsCentredOnTheViewport)
{
    configure = [](TestScene &scene) {
        scene.glow = true;
        scene.paint = paintAsymmetricPicture;
    };
    auto stage = makeStage();
    stage->selectLayout(1, false);
    stage->toggleGlow();
    stage->renderFrame(kMirrorRequested, counter);
    const Frame frame = window.read(GL_BACK);
    keepPicture(frame, "glow_kaleidoscope");
    // The glow keeps the picture's symmetry: it is centred and upright.
    long differing = 0, compared = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width / 2; ++x) {
            const std::uint8_t *left = frame.at(x, y), *right = frame.at(frame.width - 1 - x, y);
            ++compared;
            differing += std::abs(left[0] - right[0]) > 24 || std::abs(left[1] - right[1]) > 24;
        }
    EXPECT_LT(double(differing) / compared, 0.01);
}

} // namespace
