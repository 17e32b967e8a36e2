// The clouds scene with its real texture, on a fake clock, in the clouds program's stage.
#include "images/jpeg_texture.h"
#include "scenes/clouds/clouds_scene.h"
#include "support/random_seeds.h"
#include "support/stage_fixture.h"
#include "support/symmetry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>

namespace {

// Puts the counter at chosen times, lets the scene update, and compares the life, alpha and
// texture window of its layers with values worked out by hand; the drawing tests then look at
// feedback coordinates, OpenGL state and finished pixels. The scene pointer is copied while the
// fixture is constructed, so the base must have its scene ready by then, and the copy does not
// follow a later change. Tests write straight into a layer's fields, which must happen before the
// update that reads them, and a draw shows what the last update left.
class Clouds : public SceneTest<CloudsScene> {
protected:
    CloudLayer &layer(int i) { return clouds->layers[i]; }

    CloudsScene *clouds = scene;
};

TEST_F(Clouds, InitLoadsTheCloudsAndStartsTheLayersHalfALifeApart)
{
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->texture->width, 1024);
    EXPECT_EQ(clouds->texture->height, 256);
    EXPECT_NE(clouds->texture->textureId, 0u);
    EXPECT_EQ(layer(0).life, 0.0f);
    EXPECT_EQ(layer(1).life, 0.5f);
    EXPECT_EQ(layer(0).texShift, 0.0f);
    EXPECT_EQ(layer(1).texShift, 0.5f);
    // A life lasts 30 s, so half a life already behind it at time 0 puts the birth at 0 − 0.5 × 30
    // = −15.
    EXPECT_EQ(layer(1).birthTime, -15.0f);
    for (int i = 0; i < kLayerCount; ++i) {
        for (float channel : layer(i).tint) {
            EXPECT_GE(channel, 0.6f);
            EXPECT_LE(channel, 1.0f);
        }
        EXPECT_GE(layer(i).zoomRange, 2.0f);
        EXPECT_LE(layer(i).zoomRange, 10.0f);
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(Clouds, TheFirstFrameShowsLayer0JustBornAndLayer1AtMidLife)
{
    // One 16 ms frame makes layer 0's life 0.00053 and its alpha about 0.001, while layer 1 is at
    // 0.50053, just past its peak.
    updateAt(0.016);
    EXPECT_LT(layer(0).alpha, 0.01f);
    EXPECT_NEAR(layer(0).texHeight, layer(0).zoomRange, 0.05f * layer(0).zoomRange);
    EXPECT_GT(layer(1).alpha, 0.99f);
    EXPECT_NEAR(layer(1).texHeight, 1.0f, 0.01f);
}

struct LifeCase {
    double life;
    float alpha;
};
// Printed by its fields: the bytes GoogleTest would print include the struct's padding.
void PrintTo(const LifeCase &c, std::ostream *out)
{
    *out << "life " << c.life << ", alpha " << c.alpha;
}

class LayerLife : public Clouds, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LayerLife, AlphaIsATriangleAndTheWindowSideIsZoomRangeToThePower1Minus2Life)
{
    const LifeCase c = GetParam();
    CloudLayer &l = layer(1);
    l.zoomRange = 4.0f;
    l.birthTime = 0.0f;
    // For life 0.25 this is 7.5 s: the side is 4 to the power 0.5, so 2, and alpha is 0.5. The
    // width is then 0.5, a quarter of the height because the texture is four times as wide as
    // high, which puts texU at 1 − 0.25 = 0.75 and texV at 0.5 − 1 = −0.5.
    updateAt(c.life * 30.0);
    EXPECT_NEAR(l.alpha, c.alpha, 2e-5f);
    EXPECT_NEAR(l.texHeight, std::pow(4.0, 1.0 - 2.0 * c.life), 1e-4 * l.texHeight);
    EXPECT_FLOAT_EQ(l.texWidth, l.texHeight / 4);
    EXPECT_FLOAT_EQ(l.texU, 0.5f + 0.5f - l.texWidth / 2) << "centred on texShift + 0.5";
    EXPECT_FLOAT_EQ(l.texV, 0.5f - l.texHeight / 2);
}

// The ends stop short of 0 and 1, because at zero alpha the window is not worked out afresh and
// its side could not be compared.
INSTANTIATE_TEST_SUITE_P(Lives, LayerLife,
                         ::testing::Values(LifeCase{0.001, 0.002f}, LifeCase{0.25, 0.5f},
                                           LifeCase{0.5, 1.0f}, LifeCase{0.75, 0.5f},
                                           LifeCase{0.999, 0.002f}));

TEST_F(Clouds, WhileHalfALifeApartTheTwoAlphasAddUpToOne)
{
    // Layer 1 ends its life just after 15 s and drops the overrun at its rebirth, so the sum is
    // checked only up to there. At 6 s the lives are 0.2 and 0.7, the alphas 0.4 and 0.6.
    for (double t = 0.0; t < 14.95; t += 0.1) {
        updateAt(t);
        EXPECT_NEAR(layer(0).alpha + layer(1).alpha, 1.0f, 1e-4f) << "at " << t;
    }
}

TEST_F(Clouds, ALifeOfExactlyOneIsNotYetRebornAndARebirthDropsTheOverrun)
{
    // Just before the end of the life, to have a zoom and a side that the update at exactly 1 must
    // leave alone.
    updateAt(29.99);
    const float zoom = layer(0).zoomRange;
    const float side = layer(0).texHeight;
    counter.count = 30 * kFrequency;
    stage->tickClock();
    layer(0).birthTime = stage->seconds - 30.0f;  // both differences exact in single precision
    // The layer is updated directly, so the birth time just set meets the clock reading it was
    // computed from.
    layer(0).update(*clouds);  // 30 s × (1/30 in single precision) comes out exactly 1
    EXPECT_EQ(layer(0).life, 1.0f);
    EXPECT_EQ(layer(0).alpha, 0.0f);
    EXPECT_EQ(layer(0).zoomRange, zoom) << "not reborn yet";
    EXPECT_EQ(layer(0).texHeight, side) << "the window stays as it was";

    // The life would be 31/30, past 1, so the layer is reborn at 0 and not at the remaining 1/30.
    updateAt(31.0);
    EXPECT_EQ(layer(0).life, 0.0f) << "a new life from this update on";
    EXPECT_EQ(layer(0).birthTime, stage->seconds) << "the second that ran over is dropped";
    updateAt(31.5);
    EXPECT_NEAR(layer(0).life, 0.5f / 30, 1e-6f);
}

// The window coordinates of the corners of what a layer draws, with a fixed ±50 view onto a
// 100 × 100 viewport: what the layer sends to OpenGL, whatever the stage's own projection.
std::vector<GLfloat> cornersOf(const CloudsScene &clouds, const CloudLayer &layer)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-50, 50, -50, 50, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    // The matrix stacks do not hold the viewport, so it is saved and put back by hand.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 100, 100);
    GLfloat buffer[64];
    // The buffer has to be named before feedback mode is entered. One quad takes 10 values, two
    // triangles 16, so 64 leave ample room.
    glFeedbackBuffer(64, GL_2D, buffer);
    glRenderMode(GL_FEEDBACK);
    layer.draw(clouds);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed; the loop below then does not run and the result is empty.
    const GLint values = glRenderMode(GL_RENDER);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Polygons come as a token, a count and that many (x, y); the driver may split the quad.
    std::vector<GLfloat> corners;
    for (GLint at = 0; at + 1 < values && buffer[at] == GL_POLYGON_TOKEN;) {
        const int count = static_cast<int>(buffer[at + 1]);
        corners.insert(corners.end(), buffer + at + 2, buffer + at + 2 + 2 * count);
        at += 2 + 2 * count;
    }
    return corners;
}

TEST_F(Clouds, PortraitAndLandscapeViewportsOfTheSameProportionsGetTheSameSquare)
{
    // Layer 1 is at mid-life here with full alpha; layer 0, at life 0, would draw nothing.
    updateAt(0.0);  // no turn yet
    stage->resize(300, 200);
    const auto landscape = cornersOf(*clouds, layer(1));
    stage->resize(200, 300);
    const auto portrait = cornersOf(*clouds, layer(1));
    stage->resize(200, 200);
    const auto square = cornersOf(*clouds, layer(1));
    // Two empty results would compare equal, and the maximum below needs at least one element.
    ASSERT_FALSE(landscape.empty());
    EXPECT_EQ(portrait, landscape);
    // The half-side is 7.75 × 1.5 for either, 7.75 for the square.
    EXPECT_NEAR(*std::max_element(landscape.begin(), landscape.end()), 50 + 7.75 * 1.5, 1e-3);
    EXPECT_NEAR(*std::max_element(square.begin(), square.end()), 50 + 7.75, 1e-3);
}

TEST_F(Clouds, ALayerWithoutAlphaDrawsNothingAndChangesNoState)
{
    for (double t : {0.0, 30.0}) {  // life exactly 0 and exactly 1
        for (int i = 0; i < kLayerCount; ++i)
            layer(i).birthTime = 0.0f;
        updateAt(t);
        // Set after the update as a marker: tints are 0.6 or more, so a colour sent by the layer
        // could not pass for this one.
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_TRUE(cornersOf(*clouds, layer(0)).empty()) << "at " << t;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        // A matrix pushed before the layer gave up drawing would show here as a deeper stack.
        EXPECT_EQ(depthAfter, depth);
    }
}

TEST_F(Clouds, TheLayersDrawWithDepthTestingOnAndLeaveItAndCullingOn)
{
    clouds->beginDraw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), clouds->texture->textureId);
    clouds->endDraw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Clouds, AFrameIsAKaleidoscopeOfClouds)
{
    stage->random.srand(11);  // the same tints and zooms on every run
    // Spawned after the seeding, so that their random values come from the fixed sequence.
    layer(0).spawn(*clouds, 0.0f);
    layer(1).spawn(*clouds, 1.0f);
    for (int index : {0, 4}) {
        stage->selectLayout(index, false);
        counter.count = static_cast<LONGLONG>(6.0 * kFrequency);
        stage->renderFrame(kMirrorRequested);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "clouds_layout" + std::to_string(index));
        const WedgeGeometry wedges{stage->layouts[index].wedgeAngle};
        // Neighbouring wedges mirror each other, so a turn by two wedges must match, while a turn
        // by one must not.
        EXPECT_LT(rotationMismatch(frame, wedges, 2 * wedges.wedgeAngle), 0.01) << index;
        EXPECT_LT(reflectionMismatch(frame, wedges, 270.0), 0.01) << index;
        EXPECT_GT(rotationMismatch(frame, wedges, wedges.wedgeAngle), 0.1) << index;

        // Clouds: shades of the tints from dark to bright across the picture.
        std::set<int> levels;
        // Dividing green by 16 sorts 0 to 255 into 16 levels; a flat picture would fill only one
        // or two.
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                levels.insert(frame.at(x, y)[1] / 16);
        EXPECT_GE(levels.size(), 8u) << index;
    }
}

TEST_F(Clouds, TheFactoryBuildsTheCloudsSceneForIndexZeroOnly)
{
    EXPECT_EQ(cloudsProgram.createScene(1, *stage), nullptr);
    Scene *scene = cloudsProgram.createScene(0, *stage);
    auto *clouds = dynamic_cast<CloudsScene *>(scene);
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->layers, nullptr) << "constructed, not initialised";
    EXPECT_EQ(clouds->texture, nullptr);
    EXPECT_TRUE(clouds->clipsWedges());
    EXPECT_FALSE(clouds->keepsFrame());
    EXPECT_FALSE(clouds->wantsGlow());
    EXPECT_TRUE(clouds->allowsMirror());
    // This scene was never given to the stage, so the test has to delete it.
    delete scene;
}

} // namespace
