// The discs scene with its real texture, on a fake clock.
#include "images/jpeg_texture.h"
#include "scenes/discs/discs_scene.h"
#include "support/random_seeds.h"
#include "support/stage_fixture.h"
#include "support/symmetry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

class Discs : public SceneTest<DiscsScene> {
protected:
    Disc &disc(int i) { return discs->discArray[i]; }

    DiscsScene *discs = scene;
};

TEST_F(Discs, InitLoadsTheMaskAndSpreadsTheLivesEvenlyWithTheLastExactlyOne)
{
    ASSERT_NE(discs, nullptr);
    EXPECT_EQ(discs->texture->width, 256);
    EXPECT_EQ(discs->texture->height, 64);
    EXPECT_NE(discs->texture->textureId, 0u);
    EXPECT_EQ(disc(0).life, 0.0f);
    EXPECT_EQ(disc(kDiscCount - 1).life, 1.0f);
    for (int i = 1; i < kDiscCount; ++i)
        EXPECT_NEAR(disc(i).life - disc(i - 1).life, 1.0f / 99, 1e-6f) << "disc " << i;
    EXPECT_EQ(disc(kDiscCount - 1).birthTime, -20.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(Discs, AFrameIsAKaleidoscopeOfDiscs)
{
    // The same discs on every run, and no glide that could choose a layout of its own.
    stage->timeLine.random.srand(7);
    discs->sameForAll = false;
    discs->baseSize = 0.2f;
    discs->baseSpin = 1500.0f;
    for (int i = 0; i < kDiscCount; ++i)
        disc(i).spawn(*discs, stage->sceneContext, static_cast<float>(i) / 99);
    discs->glideStep = 0;
    discs->glideLength = 1000000;
    discs->sizeChange = discs->spinChange = 0.0f;
    for (int index : {0, 3, 6}) {
        stage->selectLayout(index, false);
        counter.count = static_cast<std::int64_t>((7.0 + index) * kFrequency);
        stage->renderFrame(kMirrorRequested, counter);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "discs_layout" + std::to_string(index));

        const WedgeGeometry wedges{stage->timeLine.layout(index).wedgeAngle};
        // Textured, blended discs with fine detail: a little more disagreement at their edges
        // than a flat picture has, and far less than any wrong turn.
        EXPECT_LT(rotationMismatch(frame, wedges, 2 * wedges.wedgeAngle), 0.03) << index;
        EXPECT_LT(reflectionMismatch(frame, wedges, 270.0), 0.03) << index;
        EXPECT_GT(rotationMismatch(frame, wedges, wedges.wedgeAngle), 0.1) << index;
        EXPECT_GT(reflectionMismatch(frame, wedges, 270.0 + wedges.wedgeAngle / 2), 0.1) << index;

        // Discs: much of the picture lit, in many colours, the rest black.
        long lit = 0;
        std::set<int> colours;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t *p = frame.at(x, y);
                if (p[0] + p[1] + p[2] > 60) {
                    ++lit;
                    colours.insert((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5));
                }
            }
        EXPECT_GT(lit, frame.width * frame.height / 10) << index;
        EXPECT_LT(lit, frame.width * frame.height * 9 / 10) << index;
        EXPECT_GT(colours.size(), 40u) << index;
    }
}

} // namespace
