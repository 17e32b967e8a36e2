// The clouds scene's arithmetic, without OpenGL: the layers' lives, windows and rebirths, on
// a time line the test moves.
#include "support/scene_arithmetic.h"

#include <ostream>

namespace {

class Clouds : public SceneArithmetic<CloudsScene> {
protected:
    CloudLayer &layer(int i) { return clouds->layers[i]; }

    CloudsScene *clouds = &scene;
};

TEST_F(Clouds, TheFirstFrameShowsLayer0JustBornAndLayer1AtMidLife)
{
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

INSTANTIATE_TEST_SUITE_P(Lives, LayerLife,
                         ::testing::Values(LifeCase{0.001, 0.002f}, LifeCase{0.25, 0.5f},
                                           LifeCase{0.5, 1.0f}, LifeCase{0.75, 0.5f},
                                           LifeCase{0.999, 0.002f}));

TEST_P(LayerLife, AlphaIsATriangleAndTheWindowSideIsZoomRangeToThePower1Minus2Life)
{
    const LifeCase c = GetParam();
    CloudLayer &l = layer(1);
    l.zoomRange = 4.0f;
    l.birthTime = 0.0f;
    updateAt(c.life * 30.0);
    EXPECT_NEAR(l.alpha, c.alpha, 2e-5f);
    EXPECT_NEAR(l.texHeight, std::pow(4.0, 1.0 - 2.0 * c.life), 1e-4 * l.texHeight);
    EXPECT_FLOAT_EQ(l.texWidth, l.texHeight / 4);
    EXPECT_FLOAT_EQ(l.texU, 0.5f + 0.5f - l.texWidth / 2) << "centred on texShift + 0.5";
    EXPECT_FLOAT_EQ(l.texV, 0.5f - l.texHeight / 2);
}

TEST_F(Clouds, WhileHalfALifeApartTheTwoAlphasAddUpToOne)
{
    for (double t = 0.0; t < 14.95; t += 0.1) {
        updateAt(t);
        EXPECT_NEAR(layer(0).alpha + layer(1).alpha, 1.0f, 1e-4f) << "at " << t;
    }
}

TEST_F(Clouds, ALifeOfExactlyOneIsNotYetRebornAndARebirthDropsTheOverrun)
{
    updateAt(29.99);
    const float zoom = layer(0).zoomRange;
    const float side = layer(0).texHeight;
    counter.count = 30 * kFrequency;
    time.tickClock(counter);
    layer(0).birthTime = time.seconds() - 30.0f;  // both differences exact in single precision
    layer(0).update(context);  // 30 s × (1/30 in single precision) comes out exactly 1
    EXPECT_EQ(layer(0).life, 1.0f);
    EXPECT_EQ(layer(0).alpha, 0.0f);
    EXPECT_EQ(layer(0).zoomRange, zoom) << "not reborn yet";
    EXPECT_EQ(layer(0).texHeight, side) << "the window stays as it was";

    updateAt(31.0);
    EXPECT_EQ(layer(0).life, 0.0f) << "a new life from this update on";
    EXPECT_EQ(layer(0).birthTime, time.seconds()) << "the second that ran over is dropped";
    updateAt(31.5);
    EXPECT_NEAR(layer(0).life, 0.5f / 30, 1e-6f);
}

TEST_F(Clouds, TheFactoryBuildsTheCloudsSceneForIndexZeroOnly)
{
    EXPECT_EQ(cloudsProgram.createScene(1), nullptr);
    Scene *built = cloudsProgram.createScene(0);
    auto *clouds = dynamic_cast<CloudsScene *>(built);
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->layers, nullptr) << "constructed, not initialised";
    EXPECT_EQ(clouds->texture, nullptr);
    EXPECT_TRUE(clouds->clipsWedges());
    EXPECT_FALSE(clouds->keepsFrame());
    EXPECT_FALSE(clouds->wantsGlow());
    EXPECT_TRUE(clouds->allowsMirror());
    delete built;
}

// For the first 4.5 hours the layers turn by the float product the programs have always turned
// by; beyond, by the turn less its whole turns, as fine after a year as at first.
TEST(CloudsTurn, TheFloatProductForTheFirstHoursAndTheTurnLessWholeTurnsBeyond)
{
    for (float seconds : {0.0f, 0.016f, 239.999f, 4000.123f, 16383.999f})
        EXPECT_EQ(turnDegreesAt(seconds), seconds * 1.5f) << seconds;
    const double year = 365 * 86400.0 + 0.5;
    EXPECT_NEAR(turnDegreesAt(year), std::fmod(year * 1.5, 360.0), 1e-4);
    EXPECT_NEAR(turnDegreesAt(year + 0.016) - turnDegreesAt(year), 0.024, 1e-4);
}

} // namespace
