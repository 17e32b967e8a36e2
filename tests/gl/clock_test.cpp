// The frame clock on a fake performance counter.
#include "support/stage_fixture.h"

#include <cmath>

namespace {

using Clock = StageTest;

TEST_F(Clock, TheFirstScenesSetUpSeesZeroAndTheFirstTickTheTimeSinceTheOrigin)
{
    counter.count = 123456789;  // the origin is wherever the counter stands
    float secondsAtInit = -1.0f;
    setSceneFactory([&](Kaleidoscope &stage) {
        auto *scene = new TestScene(stage);
        secondsAtInit = stage.seconds;
        return scene;
    });
    auto stage = makeStage();
    EXPECT_EQ(secondsAtInit, 0.0f);
    EXPECT_EQ(stage->seconds, 0.0f);

    counter.count += 2500 * kFrequency / 1000;
    stage->tickClock();
    EXPECT_EQ(stage->seconds, 2.5f);
}

TEST_F(Clock, MillisecondsAreTruncatedAndTicksWithinOneMillisecondAreEqual)
{
    auto stage = makeStage();
    struct {
        LONGLONG count;
        float seconds;
    } cases[] = {
        {999, 0.0f},             // 0.999 ms
        {1000, 0.001f},
        {1999, 0.001f},          // 1.999 ms is still 1 ms
        {2000999, 2.0f},         // 2000.999 ms
        {16385000999, 16385.0f}, // past 16384 s a float steps by 1/512 s
    };
    for (const auto &c : cases) {
        counter.count = c.count;
        stage->tickClock();
        const float first = stage->seconds;
        stage->tickClock();
        EXPECT_EQ(first, c.seconds) << "count " << c.count;
        EXPECT_EQ(stage->seconds, first) << "count " << c.count;
    }
}

TEST_F(Clock, TheProductIsRoundedOnceFromDouble)
{
    // 1 ms × 0.001f in double is 0.0010000000474974513, which rounds to the float 0.001; 3 ms
    // gives 0.0030000001424923539, nearer to the float above 0.003f than to 0.003f itself.
    auto stage = makeStage();
    counter.count = 3 * kFrequency / 1000;
    stage->tickClock();
    EXPECT_EQ(stage->seconds, static_cast<float>(3 * static_cast<double>(0.001f)));
}

TEST_F(Clock, AStageBuiltLaterReadsTheSameTimeLineAndItsSetUpSeesTheRunningClock)
{
    auto first = makeStage();
    setTime(7.25);
    first->tickClock();
    const StageCarry carried = first->handOver();
    first.reset();

    float secondsAtInit = -1.0f;
    setSceneFactory([&](Kaleidoscope &stage) {
        auto *scene = new TestScene(stage);
        secondsAtInit = stage.seconds;
        return scene;
    });
    setTime(9.5);
    auto second = makeStage({}, 0, &carried);
    EXPECT_EQ(secondsAtInit, 9.5f);

    setTime(12.0);
    second->tickClock();
    // 12000 ms × 0.001f is 12.00000057 in double, which rounds up to the float after 12.
    EXPECT_EQ(second->seconds, std::nextafter(12.0f, 13.0f));
}

TEST_F(Clock, WithoutAHighResolutionCounterTheMillisecondCounterServes)
{
    counter.frequency = 0;
    counter.milliseconds = 40000;
    auto stage = makeStage();
    counter.milliseconds = 43500;
    counter.count = 99999999;  // ignored
    stage->tickClock();
    // 3500 ms × 0.001f is 3.50000017 in double: the float after 3.5.
    EXPECT_EQ(stage->seconds, std::nextafter(3.5f, 4.0f));
}

TEST_F(Clock, AdvanceTicksBeforeTheSceneUpdates)
{
    auto stage = makeStage();
    setTime(4.0);
    stage->advance();
    EXPECT_EQ(sceneOf(*stage).updateSeconds, std::vector<float>{4.0f});
}

} // namespace
