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

TEST_F(Discs, ALifeOfExactlyOneIsNotRebornAndIsDrawnAtFullSizeAtTwiceTheEdge)
{
    const float edge = stage->currentLayout->edgeLength;
    const float spin = disc(99).spin;
    updateAt(0.0);
    EXPECT_EQ(disc(99).life, 1.0f);
    EXPECT_EQ(disc(99).spin, spin) << "not reborn";
    EXPECT_FLOAT_EQ(disc(99).position.x, 2 * edge);
    EXPECT_FLOAT_EQ(disc(0).position.x, -edge) << "the first disc starts at −E";
    EXPECT_EQ(disc(99).angle, spin);

    updateAt(0.001);  // any time at all, and the last disc starts again
    EXPECT_LT(disc(99).life, 0.001f);
    EXPECT_FLOAT_EQ(disc(99).birthTime, 0.001f - disc(99).life * 20);
}

TEST_F(Discs, AfterALongPauseADiscKeepsOnlyTheFractionOfItsLife)
{
    updateAt(45.5);  // disc 0: 2.275 lives have run
    EXPECT_NEAR(disc(0).life, 0.275f, 1e-5f);
    EXPECT_NEAR(disc(0).birthTime, 40.0f, 1e-4f);
    for (int i = 0; i < kDiscCount; ++i) {
        EXPECT_GE(disc(i).life, 0.0f);
        EXPECT_LE(disc(i).life, 1.0f);
    }
}

TEST_F(Discs, EverySpinIsAtLeast720DegreesEvenWhenTheSpinLevelIsZero)
{
    discs->baseSpin = 0.0f;
    for (bool same : {true, false}) {
        discs->sameForAll = same;
        for (int i = 0; i < kDiscCount; ++i) {
            disc(i).respawn(*discs);
            EXPECT_EQ(disc(i).spin, 720.0f) << "disc " << i << ", same for all " << same;
        }
    }
}

TEST_F(Discs, RebornDiscsShowEachOfTheFourShapesThroughCells4To7)
{
    std::set<float> lefts;
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < kDiscCount; ++i) {
            disc(i).respawn(*discs);
            lefts.insert(disc(i).texU);
            EXPECT_EQ(disc(i).texV, 0.0f);
            EXPECT_EQ(disc(i).texWidth, 0.25f);
            EXPECT_EQ(disc(i).texHeight, 1.0f);
        }
    EXPECT_EQ(lefts, (std::set<float>{1.0f, 1.25f, 1.5f, 1.75f}));
}

TEST_F(Discs, ReBirthsGiveColoursAndPlacesInTheirRanges)
{
    for (int i = 0; i < kDiscCount; ++i) {
        const Disc &d = disc(i);
        // u < 1, but its largest values round to exactly 1 when stored as a float: the
        // colour's range is closed.
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(d.baseColour[c], 0.0f);
            EXPECT_LE(d.baseColour[c], 1.0f);
        }
        EXPECT_GE(d.baseColour[3], 0.5f);
        EXPECT_LE(d.baseColour[3], 1.0f);
        for (int c = 0; c < 4; ++c) {
            const float second = d.baseColour[c] + d.colourSwing[c];
            EXPECT_GE(second, 0.0f);
            EXPECT_LE(second, 1.0f);
        }
        EXPECT_LE(d.position.y, 0.0f);
        EXPECT_GE(d.position.y, -2.4f);
        EXPECT_GE(d.position.z, 0.0f);
        EXPECT_LE(d.position.z, 2.0f);
        EXPECT_GE(d.size, 0.25f);
        EXPECT_LE(d.size, 0.5f);
    }
}

TEST_F(Discs, AGlideReachesItsTargetAtItsLastStepAndTheLevelsNeverJump)
{
    float size = discs->baseSize, spin = discs->baseSpin;
    int glidesEnded = 0;
    for (int rebirth = 0; rebirth < 5000; ++rebirth) {
        discs->stepDrift();
        ASSERT_GE(discs->glideLength, 1);
        ASSERT_LE(discs->glideLength, 100);
        if (discs->glideStep == 0) {  // a new glide starts where the last one stood
            EXPECT_EQ(discs->baseSize, size);
            EXPECT_EQ(discs->baseSpin, spin);
            EXPECT_EQ(discs->sizeFrom, size);
            // It sends a level into the other half of its range, or holds it. The halves
            // share their middle: 0.001 … 0.1255 and 0.1255 … 0.25, 0 … 1600 and 1600 … 3200,
            // and a target can round onto it.
            const float sizeTarget = discs->sizeFrom + discs->sizeChange;
            const float spinTarget = discs->spinFrom + discs->spinChange;
            if (discs->sizeChange != 0.0f) {
                if (size < 0.1255f) {
                    EXPECT_GE(sizeTarget, 0.1255f) << "from " << size;
                } else {
                    EXPECT_LE(sizeTarget, 0.1255f) << "from " << size;
                }
            }
            if (discs->spinChange != 0.0f) {
                if (spin <= 1600.0f) {
                    EXPECT_GE(spinTarget, 1600.0f) << "from " << spin;
                } else {
                    EXPECT_LE(spinTarget, 1600.0f) << "from " << spin;
                }
            }
        }
        if (discs->glideStep == discs->glideLength) {
            EXPECT_EQ(discs->baseSize, discs->sizeFrom + discs->sizeChange);
            EXPECT_EQ(discs->baseSpin, discs->spinFrom + discs->spinChange);
            ++glidesEnded;
        }
        // One rebirth moves a level by at most its range over the shortest glide's steps.
        EXPECT_LE(std::fabs(discs->baseSize - size), 0.25f);
        EXPECT_LE(std::fabs(discs->baseSpin - spin), 3200.0f);
        size = discs->baseSize;
        spin = discs->baseSpin;
        ASSERT_GE(size, 0.001f);
        ASSERT_LE(size, 0.25f);
        ASSERT_GE(spin, 0.0f);
        ASSERT_LE(spin, 3200.0f);
    }
    EXPECT_GT(glidesEnded, 50);
}

TEST_F(Discs, RebirthsInOneFrameStepTheGlideInArrayOrderEachBeforeItsOwnLooks)
{
    updateAt(0.0);
    // A glide of two steps that takes the spin from 1000 to 3000; reborn discs take the level.
    discs->glideStep = 0;
    discs->glideLength = 2;
    discs->sameForAll = true;
    discs->spinFrom = 1000.0f;
    discs->spinChange = 2000.0f;
    discs->sizeFrom = discs->baseSize;
    discs->sizeChange = 0.0f;
    // Discs 30 and 70 come to the end of their lives in the next frame, and no other.
    const double t = 1.0;
    for (int i = 0; i < kDiscCount; ++i)
        disc(i).birthTime = static_cast<float>(t - 10.0);
    disc(30).birthTime = disc(70).birthTime = static_cast<float>(t - 20.5);
    updateAt(t);
    EXPECT_EQ(discs->glideStep, 2);
    EXPECT_EQ(disc(30).spin, 2000.0f) << "the first rebirth: halfway along the glide";
    EXPECT_EQ(disc(70).spin, 3000.0f) << "the second: at its end";
}

TEST_F(Discs, TheDiscWhoseRebirthPicksANewLayoutStillUsesTheOldEdge)
{
    updateAt(0.0);
    stage->selectLayout(0, false);
    // A seed whose draws at the next glide start choose a new layout (the third draw below
    // 0.1) that differs from layout 0 (the fourth draw).
    unsigned int seed = 0;
    for (;; ++seed) {
        crt::Random sequence;
        sequence.srand(seed);
        sequence.rand();
        sequence.rand();
        const int chance = sequence.rand();
        const int layout = static_cast<int>(sequence.rand() * double(3.0518509e-05f) * 7);
        if (chance < 3276 && layout != 0)
            break;
    }
    discs->glideStep = discs->glideLength;  // the next rebirth starts a glide
    for (int i = 0; i < kDiscCount; ++i)
        disc(i).birthTime = -9.0f;
    disc(40).birthTime = -19.5f;  // the only one reborn at t = 1
    const float oldEdge = stage->layouts[0].edgeLength;
    stage->random.srand(seed);
    updateAt(1.0);
    ASSERT_NE(stage->currentLayout, &stage->layouts[0]);
    const float newEdge = stage->currentLayout->edgeLength;
    EXPECT_FLOAT_EQ(disc(40).position.x, 3 * oldEdge * disc(40).life - oldEdge);
    EXPECT_FLOAT_EQ(disc(39).position.x, 3 * oldEdge * disc(39).life - oldEdge);
    EXPECT_FLOAT_EQ(disc(41).position.x, 3 * newEdge * disc(41).life - newEdge);
}

TEST_F(Discs, AMaskThatFailedToLoadGivesUntexturedDiscsWithFiniteWindows)
{
    discs->texture->width = 0;
    discs->texture->height = 0;
    disc(5).respawn(*discs);
    EXPECT_TRUE(std::isfinite(disc(5).texU));
    EXPECT_TRUE(std::isfinite(disc(5).texWidth));
    EXPECT_TRUE(std::isfinite(disc(5).texHeight));
}

TEST_F(Discs, AFrameIsAKaleidoscopeOfDiscs)
{
    // The same discs on every run, and no glide that could choose a layout of its own.
    stage->random.srand(7);
    discs->sameForAll = false;
    discs->baseSize = 0.2f;
    discs->baseSpin = 1500.0f;
    for (int i = 0; i < kDiscCount; ++i)
        disc(i).spawn(*discs, static_cast<float>(i) / 99);
    discs->glideStep = 0;
    discs->glideLength = 1000000;
    discs->sizeChange = discs->spinChange = 0.0f;
    for (int index : {0, 3, 6}) {
        stage->selectLayout(index, false);
        counter.count = static_cast<LONGLONG>((7.0 + index) * kFrequency);
        stage->renderFrame(kMirrorRequested);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "discs_layout" + std::to_string(index));

        const WedgeGeometry wedges{stage->layouts[index].wedgeAngle};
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

TEST_F(Discs, TheFactoryBuildsTheDiscsSceneForIndexZeroOnly)
{
    EXPECT_EQ(discsProgram.createScene(1, *stage), nullptr);
    EXPECT_EQ(discsProgram.createScene(-1, *stage), nullptr);
    stage->random.srand(1);
    Scene *scene = discsProgram.createScene(0, *stage);
    auto *discs = dynamic_cast<DiscsScene *>(scene);
    ASSERT_NE(discs, nullptr);
    EXPECT_EQ(discs->discArray, nullptr) << "constructed, not initialised";
    EXPECT_EQ(discs->texture, nullptr);
    EXPECT_EQ(discs->glideLength, 0);
    EXPECT_GE(discs->baseSize, 0.001f);
    EXPECT_LE(discs->baseSize, 0.25f);
    EXPECT_TRUE(discs->clipsWedges());
    EXPECT_FALSE(discs->keepsFrame());
    EXPECT_TRUE(discs->wantsGlow());
    EXPECT_TRUE(discs->allowsMirror());
    delete scene;
}

} // namespace
