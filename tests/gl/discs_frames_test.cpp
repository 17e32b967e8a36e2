// The discs' frames, drawn by the program and, on the very same state, by a reference drawing
// of the discs that works out each disc's colour and size at every draw, as the drawing was
// first written. Whatever the program does to draw a frame more cheaply, not a byte of the
// picture may change.
#include "platform/crt_time.h"
#include "programs/programs.h"
#include "scenes/discs/discs_scene.h"
#include "stage/kaleidoscope.h"
#include "support/random_seeds.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One disc drawn with every value worked out on the spot.
void referenceDraw(const Disc &disc)
{
    glPushMatrix();
    glTranslatef(disc.position.x, disc.position.y, disc.position.z);
    glRotatef(-disc.angle, 0.0f, 0.0f, 1.0f);
    const float s = disc.life * 3.0f * disc.size;
    glScalef(s, s, 1.0f);
    glBegin(GL_QUADS);
    const float w = (std::cos(25.132f * disc.life) + 1.0f) * 0.5f;
    glColor4f(disc.baseColour[0] + w * disc.colourSwing[0], disc.baseColour[1] + w * disc.colourSwing[1],
              disc.baseColour[2] + w * disc.colourSwing[2], disc.baseColour[3] + w * disc.colourSwing[3]);
    glTexCoord2f(disc.texU, disc.texV + disc.texHeight);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(disc.texU + disc.texWidth, disc.texV + disc.texHeight);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(disc.texU + disc.texWidth, disc.texV);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(disc.texU, disc.texV);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    glPopMatrix();
}

// Draws the real scene's discs the reference way, with the real scene's drawing state.
class ReferenceDiscs : public Scene {
public:
    explicit ReferenceDiscs(DiscsScene &real) : real(real) {}
    void draw(const SceneContext &) override
    {
        for (int i = 0; i < kDiscCount; ++i)
            referenceDraw(real.discArray[i]);
    }
    void beginDraw() override { real.beginDraw(); }
    void endDraw() override { real.endDraw(); }

private:
    DiscsScene &real;
};

TEST(DiscsFrames, AreTheSameToTheByteAsTheReferenceDrawingOfTheSameState)
{
    constexpr int kSize = 256;
    TestWindow window(kSize, kSize);
    CounterReading counter{0, 1000};
    auto stage = std::make_unique<Kaleidoscope>(discsProgram, kSize, kSize, counter,
                                                crt::time(nullptr));
    stage->timeLine.random.srand(3);  // the same scene on every run
    delete stage->scene;
    stage->scene = discsProgram.createScene(0);
    stage->scene->init(stage->sceneContext);
    auto &discs = *static_cast<DiscsScene *>(stage->scene);
    ReferenceDiscs reference(discs);

    int framesCompared = 0;
    for (bool glow : {false, true}) {
        if (glow)
            stage->toggleGlow();
        for (double t : {0.4, 3.0, 7.25, 7.3, 19.9, 20.05, 44.5, 61.0}) {
            if (t == 7.25)
                stage->selectLayout(glow ? 2 : 5, true);  // some frames mid-glide
            counter.count = static_cast<std::int64_t>(std::llround(t * 1000));
            stage->renderFrame(kMirrorRequested, counter);
            const Frame drawn = window.read(GL_BACK);
            // Kept where asked: both systems' builds draw these states, to the same bytes.
            keepPicture(drawn, "discs_glow" + std::to_string(glow) + "_" +
                                   std::to_string(std::llround(t * 1000)) + "ms");

            // The same frame again, on the state just drawn, the reference way.
            Scene *own = stage->scene;
            stage->scene = &reference;
            glDrawBuffer(GL_BACK);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            gluLookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
            const MirrorLayout &layout = stage->timeLine.transitionStep();
            if (glow)
                stage->captureGlowSource(layout);
            stage->drawMirrored(layout);
            if (glow)
                stage->drawGlow(12, 0.02f);
            stage->scene = own;
            const Frame expected = window.read(GL_BACK);

            EXPECT_TRUE(drawn.rgb == expected.rgb) << "glow " << glow << ", at " << t << " s";
            if (drawn.rgb != expected.rgb) {
                keepPicture(drawn, "discs_frame_drawn");
                keepPicture(expected, "discs_frame_expected");
            }
            ++framesCompared;
        }
    }
    EXPECT_EQ(framesCompared, 16);
}

} // namespace
