// Both scenes driven through a fake clock for a day of scene time, in large steps and across
// the points where a float's steps grow (16384 s and 131072 s): every value stays finite and
// in its range, and no sprite is lost. Once for each program.
#include "platform/crt_time.h"
#include "programs/programs.h"
#include "scenes/clouds/clouds_scene.h"
#include "scenes/discs/discs_scene.h"
#include "stage/kaleidoscope.h"
#include "support/stage_fixture.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>


namespace {

bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// What must hold of the discs after any update.
void checkDiscs(const Kaleidoscope &stage, double t)
{
    const auto &discs = *static_cast<const DiscsScene *>(stage.scene);
    ASSERT_NE(discs.discArray, nullptr);
    ASSERT_TRUE(within(discs.baseSize, 0.001f, 0.25f)) << t;
    ASSERT_TRUE(within(discs.baseSpin, 0.0f, 3200.0f)) << t;
    ASSERT_GE(discs.glideLength, 1) << t;
    ASSERT_LE(discs.glideLength, 100) << t;
    // A disc reborn earlier in an update that then chose a new layout used the old edge.
    const float edge = stage.timeLine.layout(0).edgeLength;  // the longest
    for (int i = 0; i < kDiscCount; ++i) {
        const Disc &d = discs.discArray[i];
        SCOPED_TRACE(testing::Message() << "disc " << i << " at " << t << " s");
        ASSERT_TRUE(within(d.life, 0.0f, 1.0f)) << d.life;
        ASSERT_TRUE(within(d.position.x, -edge - 1e-3f, 2 * edge + 1e-3f)) << d.position.x;
        ASSERT_TRUE(within(d.position.y, -2.4f, 0.0f));
        ASSERT_TRUE(within(d.position.z, 0.0f, 2.0f));
        ASSERT_TRUE(within(d.size, 0.25f, 0.5f));
        ASSERT_TRUE(within(d.spin, 720.0f, 6400.0f));
        ASSERT_TRUE(within(d.angle, 0.0f, 6400.0f));
        ASSERT_TRUE(within(d.birthTime, t - 20.5, t + 0.5)) << d.birthTime;
        ASSERT_TRUE(within(d.texU, 1.0f, 1.75f));
        for (int c = 0; c < 4; ++c) {
            ASSERT_TRUE(within(d.frameColour[c], 0.0f, 1.0f));
            ASSERT_TRUE(within(d.baseColour[c] + d.colourSwing[c], 0.0f, 1.0f));
        }
    }
}
// What must hold of the clouds after any update.
void checkClouds(const Kaleidoscope &stage, double t)
{
    const auto &clouds = *static_cast<const CloudsScene *>(stage.scene);
    ASSERT_NE(clouds.layers, nullptr);
    for (int i = 0; i < kLayerCount; ++i) {
        const CloudLayer &l = clouds.layers[i];
        SCOPED_TRACE(testing::Message() << "layer " << i << " at " << t << " s");
        ASSERT_TRUE(within(l.life, 0.0f, 1.0f)) << l.life;
        ASSERT_TRUE(within(l.alpha, 0.0f, 1.0f));
        ASSERT_TRUE(within(l.zoomRange, 2.0f, 10.0f));
        ASSERT_TRUE(within(l.texHeight, 0.099f, 10.01f)) << l.texHeight;
        ASSERT_TRUE(within(l.texWidth, 0.0247f, 2.51f));
        ASSERT_TRUE(within(l.texU, -1.0f, 2.0f));
        ASSERT_TRUE(within(l.texV, -4.6f, 0.46f));
        ASSERT_TRUE(within(l.birthTime, t - 31.0, t + 0.5)) << l.birthTime;
        for (float channel : l.tint)
            ASSERT_TRUE(within(channel, 0.6f, 1.0f));
    }
}

class LongRun : public ::testing::TestWithParam<const Program *> {};

TEST_P(LongRun, ADayOfSceneTimeInLargeStepsKeepsEverySpriteWholeAndInRange)
{
    const Program &program = *GetParam();
    const auto checkScene = &program == &discsProgram ? checkDiscs : checkClouds;
    TestWindow window(64, 64);
    CounterReading counter{0, 1000};
    auto stage = std::make_unique<Kaleidoscope>(program, 64, 64, counter,
                                                crt::time(nullptr));

    // Steps of every kind, from a frame to a minimised hour, up to just past each point where
    // the float clock coarsens (16384 s, a day, 131072 s); then a minute of frames at 60 a
    // second on the coarse clock.
    const double steps[] = {0.016, 1.3, 7.77, 25.0, 61.0, 3600.0};
    double t = 0.0;
    long frames = 0;
    auto frameAt = [&](double time) {
        counter.count = static_cast<std::int64_t>(time * 1000);
        if (++frames % 97 == 0) {
            stage->renderFrame(kMirrorRequested, counter);  // now and then a whole frame
        } else {
            stage->advance(counter);
            stage->timeLine.transitionStep();
        }
        checkScene(*stage, stage->timeLine.seconds());
    };
    for (double boundary : {16384.0 + 5, 86400.0, 131072.0 + 5}) {
        for (int i = 0; t < boundary && !testing::Test::HasFatalFailure(); ++i) {
            t = std::min(boundary, t + steps[i % 6]);
            frameAt(t);
        }
        for (int i = 0; i < 3600 && !testing::Test::HasFatalFailure(); ++i)
            frameAt(t += 1.0 / 60);
    }
    EXPECT_GT(stage->timeLine.seconds(), 131072.0f);
}

INSTANTIATE_TEST_SUITE_P(Programs, LongRun, ::testing::Values(&discsProgram, &cloudsProgram),
                         [](const auto &info) { return std::string(info.param->name); });

// After a long run the scenes move on every frame by what that frame's time gives, as in the
// first minute: the run's length comes as one long pause, then frames 16 ms apart.
constexpr double kDay = 86400.0;
constexpr double kFrameSeconds = 0.016;
const auto kLongRunPoints = ::testing::Values(10.0, kDay, 30 * kDay, 365 * kDay);
std::string pointName(const testing::TestParamInfo<double> &info)
{
    return "after_" + std::to_string(std::llround(info.param)) + "_s";
}

class DiscsAfterALongRun : public SceneTest<DiscsScene>,
                           public ::testing::WithParamInterface<double> {};

TEST_P(DiscsAfterALongRun, EveryDiscMovesEachFrameByWhatTheFrameGives)
{
    const double start = GetParam();
    updateAt(start);
    // A frame's share of a 20-second life, and the distance it carries a disc across 3 edges.
    const float lifeStep = static_cast<float>(kFrameSeconds / 20);
    // The layout the last update began with: a disc's place is measured on the edge of the
    // layout its update began with, and a rebirth may choose another midway.
    const MirrorLayout *lastLayout = nullptr;
    for (int frame = 1; frame <= 30; ++frame) {
        Disc before[kDiscCount];
        std::copy(scene->discArray, scene->discArray + kDiscCount, before);
        const MirrorLayout *layout = &stage->timeLine.currentLayout();
        const bool sameEdge = layout == lastLayout;
        lastLayout = layout;
        updateAt(start + frame * kFrameSeconds);
        const float edge = layout->edgeLength;
        int moved = 0;
        for (int i = 0; i < kDiscCount; ++i) {
            const Disc &d = scene->discArray[i];
            if (d.life < before[i].life)
                continue;  // reborn this frame
            ++moved;
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", disc " << i);
            ASSERT_NEAR(d.life - before[i].life, lifeStep, 1e-6f);
            if (sameEdge && &stage->timeLine.currentLayout() == layout) {
                ASSERT_NEAR(d.position.x - before[i].position.x, 3 * edge * lifeStep, 1e-5f);
            }
        }
        ASSERT_GE(moved, kDiscCount - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, DiscsAfterALongRun, kLongRunPoints, pointName);

class CloudsAfterALongRun : public SceneTest<CloudsScene>,
                            public ::testing::WithParamInterface<double> {};

TEST_P(CloudsAfterALongRun, TheLayersTurnAndAgeEachFrameByWhatTheFrameGives)
{
    const double start = GetParam();
    updateAt(start);
    const float lifeStep = static_cast<float>(kFrameSeconds / 30);
    for (int frame = 1; frame <= 30; ++frame) {
        const float turn = turnDegreesAt(stage->timeLine.seconds());
        const float lives[kLayerCount] = {scene->layers[0].life, scene->layers[1].life};
        updateAt(start + frame * kFrameSeconds);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // 1.5 degrees a second; a whole turn may come between the two.
        ASSERT_NEAR(std::fmod(turnDegreesAt(stage->timeLine.seconds()) - turn + 360.0f, 360.0f), 1.5 * kFrameSeconds,
                    1e-4);
        for (int i = 0; i < kLayerCount; ++i)
            if (scene->layers[i].life >= lives[i]) {
                ASSERT_NEAR(scene->layers[i].life - lives[i], lifeStep, 1e-6f) << "layer " << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, CloudsAfterALongRun, kLongRunPoints, pointName);

} // namespace
