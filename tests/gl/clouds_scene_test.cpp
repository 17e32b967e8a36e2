// The clouds scene with its real texture, on a fake clock, in the clouds program's stage.
#include "images/jpeg_texture.h"
#include "scenes/clouds/clouds_scene.h"
#include "support/feedback.h"
#include "support/random_seeds.h"
#include "support/stage_fixture.h"
#include "support/symmetry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

// These tests check the clouds scene at four depths: the values its set-up leaves, the corners a
// single layer sends to OpenGL, the state around its drawing, and the pixels of whole mirrored
// frames. The fixture supplies the stage, window and fake counter, and a test moves time by
// setting that counter or through updateAt. Tests change the layers in place, so a birth time or
// random seed has to be set before the update or frame that depends on it.
class Clouds : public SceneTest<CloudsScene> {
protected:
    CloudLayer &layer(int i) { return clouds->layers[i]; }

    CloudsScene *clouds = scene;
};

TEST_F(Clouds, InitLoadsTheCloudsAndStartsTheLayersHalfALifeApart)
{
    // The assertion ends the test here on null, before layer() would go through the pointer.
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->texture->width, 1024);
    EXPECT_EQ(clouds->texture->height, 256);
    EXPECT_NE(clouds->texture->textureId, 0u);
    EXPECT_EQ(layer(0).life, 0.0f);
    EXPECT_EQ(layer(1).life, 0.5f);
    EXPECT_EQ(layer(0).texShift, 0.0f);
    EXPECT_EQ(layer(1).texShift, 0.5f);
    // A life lasts 30 s, so a layer at 0.5 when the clock reads 0 was born at 0 - 0.5 × 30 = -15.
    EXPECT_EQ(layer(1).birthTime, -15.0f);
    // Tint and zoom are drawn at random, so only their bounds can be held.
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

// The window coordinates of the corners of what a layer draws, with a fixed ±50 view onto a
// 100 × 100 viewport: what the layer sends to OpenGL, whatever the stage's own projection.
std::vector<float> cornersOf(const SceneContext &context, const CloudLayer &layer)
{
    return feedbackCorners(50.0f, 100, [&] { layer.draw(context); });
}

TEST_F(Clouds, PortraitAndLandscapeViewportsOfTheSameProportionsGetTheSameSquare)
{
    updateAt(0.0);  // no turn yet
    stage->resize(300, 200);
    // Layer 1 is half-way through its life here; layer 0, at life 0, would give no corners.
    const auto landscape = cornersOf(stage->sceneContext, layer(1));
    stage->resize(200, 300);
    const auto portrait = cornersOf(stage->sceneContext, layer(1));
    stage->resize(200, 200);
    const auto square = cornersOf(stage->sceneContext, layer(1));
    // Two empty lists would compare equal, and max_element's result could not be dereferenced.
    ASSERT_FALSE(landscape.empty());
    EXPECT_EQ(portrait, landscape);
    // The half-side is 7.75 × 1.5 for either, 7.75 for the square.
    EXPECT_NEAR(*std::max_element(landscape.begin(), landscape.end()), 50 + 7.75 * 1.5, 1e-3);
    // One unit is one pixel and the origin lies at 50, so the largest coordinates are 57.75 here
    // and 61.625 for 300 × 200.
    EXPECT_NEAR(*std::max_element(square.begin(), square.end()), 50 + 7.75, 1e-3);
}

TEST_F(Clouds, ALayerWithoutAlphaDrawsNothingAndChangesNoState)
{
    for (double t : {0.0, 30.0}) {  // life exactly 0 and exactly 1
        // With every birth at 0, t alone sets the life: 0 / 30 = 0, then 30 / 30 = 1.
        for (int i = 0; i < kLayerCount; ++i)
            layer(i).birthTime = 0.0f;
        updateAt(t);
        // An unusual colour serves as a marker that any glColor call in the draw would replace.
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_TRUE(cornersOf(stage->sceneContext, layer(0)).empty()) << "at " << t;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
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
    stage->timeLine.random.srand(11);  // the same tints and zooms on every run
    layer(0).spawn(stage->sceneContext, 0.0f);
    layer(1).spawn(stage->sceneContext, 1.0f);
    for (int index : {0, 4}) {
        // Without a glide the layout's own wedge angle holds at once, as the geometry below
        // assumes.
        stage->selectLayout(index, false);
        counter.count = static_cast<std::int64_t>(6.0 * kFrequency);
        stage->renderFrame(kMirrorRequested, counter);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "clouds_layout" + std::to_string(index));
        const WedgeGeometry wedges{stage->timeLine.layout(index).wedgeAngle};
        // Neighbouring wedges mirror each other, so the picture repeats every two: 72° for layout
        // 0 with its 10 wedges, 40° for layout 4 with 18.
        EXPECT_LT(rotationMismatch(frame, wedges, 2 * wedges.wedgeAngle), 0.01) << index;
        EXPECT_LT(reflectionMismatch(frame, wedges, 270.0), 0.01) << index;
        // A turn by one wedge must not match, or a plain picture would pass both checks above.
        EXPECT_GT(rotationMismatch(frame, wedges, wedges.wedgeAngle), 0.1) << index;

        // Clouds: shades of the tints from dark to bright across the picture.
        std::set<int> levels;
        // Green divided by 16 falls into 16 bands, of which at least half must occur.
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                levels.insert(frame.at(x, y)[1] / 16);
        EXPECT_GE(levels.size(), 8u) << index;
    }
}

} // namespace
