// The discs scene's arithmetic, without OpenGL: the discs' lives, looks and rebirths and the
// scene-wide glide, on a time line the test moves.
#include "support/random_seeds.h"
#include "support/scene_arithmetic.h"

#include <cmath>
#include <set>

namespace {

class Discs : public SceneArithmetic<DiscsScene> {
protected:
    Disc &disc(int i) { return discs->discArray[i]; }

    DiscsScene *discs = &scene;
};

TEST_F(Discs, ALifeOfExactlyOneIsNotRebornAndIsDrawnAtFullSizeAtTwiceTheEdge)
{
    const float edge = time.currentLayout().edgeLength;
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
            disc(i).respawn(*discs, context);
            EXPECT_EQ(disc(i).spin, 720.0f) << "disc " << i << ", same for all " << same;
        }
    }
}

TEST_F(Discs, RebornDiscsShowEachOfTheFourShapesThroughCells4To7)
{
    std::set<float> lefts;
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < kDiscCount; ++i) {
            disc(i).respawn(*discs, context);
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
        discs->stepDrift(context);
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
    time.selectLayout(0, false);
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
    const float oldEdge = time.layout(0).edgeLength;
    time.random.srand(seed);
    updateAt(1.0);
    ASSERT_NE(&time.currentLayout(), &time.layout(0));
    const float newEdge = time.currentLayout().edgeLength;
    EXPECT_FLOAT_EQ(disc(40).position.x, 3 * oldEdge * disc(40).life - oldEdge);
    EXPECT_FLOAT_EQ(disc(39).position.x, 3 * oldEdge * disc(39).life - oldEdge);
    EXPECT_FLOAT_EQ(disc(41).position.x, 3 * newEdge * disc(41).life - newEdge);
}

TEST_F(Discs, AMaskThatFailedToLoadGivesUntexturedDiscsWithFiniteWindows)
{
    discs->texture->width = 0;
    discs->texture->height = 0;
    disc(5).respawn(*discs, context);
    EXPECT_TRUE(std::isfinite(disc(5).texU));
    EXPECT_TRUE(std::isfinite(disc(5).texWidth));
    EXPECT_TRUE(std::isfinite(disc(5).texHeight));
}

TEST_F(Discs, TheFactoryBuildsTheDiscsSceneForIndexZeroOnly)
{
    EXPECT_EQ(discsProgram.createScene(1), nullptr);
    EXPECT_EQ(discsProgram.createScene(-1), nullptr);
    Scene *built = discsProgram.createScene(0);
    auto *discs = dynamic_cast<DiscsScene *>(built);
    ASSERT_NE(discs, nullptr);
    EXPECT_EQ(discs->discArray, nullptr) << "constructed, not initialised";
    EXPECT_EQ(discs->texture, nullptr);
    EXPECT_EQ(discs->glideLength, 0);
    EXPECT_TRUE(discs->clipsWedges());
    EXPECT_FALSE(discs->keepsFrame());
    EXPECT_TRUE(discs->wantsGlow());
    EXPECT_TRUE(discs->allowsMirror());
    delete built;
}

} // namespace
