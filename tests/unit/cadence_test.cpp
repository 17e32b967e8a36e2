// The run's pace: the frame schedule that a capped rate keeps, and the rate the power supply
// and the display make of what was asked.
#include "platform/rasteriser.h"
#include "shell/cadence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr std::int64_t kFrequency = 1000000;  // a microsecond counter

CounterReading at(double milliseconds)
{
    return CounterReading{static_cast<std::int64_t>(milliseconds * 1000.0), kFrequency};
}

// Frames drawn by a loop that draws whenever the schedule lets it, looking every millisecond,
// each frame taking `cost` milliseconds, over `span` milliseconds.
int framesIn(FrameSchedule &schedule, double span, double cost)
{
    int frames = 0;
    for (double now = 0; now < span;) {
        if (schedule.millisecondsUntilDue(at(now)) > 0) {
            now += 1.0;
            continue;
        }
        schedule.drawn(at(now));
        ++frames;
        now += cost;
    }
    return frames;
}

bool onBattery = false;
bool readOnBattery()
{
    return onBattery;
}

} // namespace

TEST(FrameSchedule, AtMostTheRateOverAnySpanAndNoFewerWhenFramesAreCheap)
{
    const struct {
        int rate;
        double cost;  // milliseconds a frame takes
        int frames;   // in ten seconds
    } cases[] = {{10, 2.0, 100}, {30, 5.0, 300}, {7, 0.5, 70}, {1, 0.0, 10}, {30, 40.0, 250}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        FrameSchedule schedule;
        schedule.setRate(c.rate);
        EXPECT_EQ(framesIn(schedule, 10000.0, c.cost), c.frames);
    }
}

TEST(FrameSchedule, AFrameALittleLateKeepsTheScheduleAndOneVeryLateStartsItAgain)
{
    FrameSchedule schedule;
    schedule.setRate(10);  // 100 ms apart
    EXPECT_EQ(schedule.millisecondsUntilDue(at(0)), 0) << "the first frame is due at once";
    schedule.drawn(at(0));
    EXPECT_EQ(schedule.millisecondsUntilDue(at(40)), 60);
    EXPECT_EQ(schedule.millisecondsUntilDue(at(99.5)), 1) << "rounded up";
    schedule.drawn(at(130));  // 30 ms late: the next is still due at 200
    EXPECT_EQ(schedule.millisecondsUntilDue(at(150)), 50);
    schedule.drawn(at(450));  // far behind: no burst, the next a whole period on
    EXPECT_EQ(schedule.millisecondsUntilDue(at(451)), 99);
    EXPECT_EQ(schedule.millisecondsUntilDue(at(449)), 0) << "a counter that went back: due";
    schedule.drawn(at(10));  // and the schedule starts again from there
    EXPECT_EQ(schedule.millisecondsUntilDue(at(60)), 50);
}

TEST(FrameSchedule, NoRateIsNoScheduleAndANewRateStartsFromTheNextFrame)
{
    FrameSchedule schedule;
    schedule.drawn(at(0));
    EXPECT_EQ(schedule.millisecondsUntilDue(at(0)), 0);
    schedule.setRate(4);
    schedule.drawn(at(0));
    EXPECT_EQ(schedule.millisecondsUntilDue(at(1)), 249);
    schedule.setRate(2);
    EXPECT_EQ(schedule.millisecondsUntilDue(at(1)), 0);
    schedule.drawn(at(1));
    EXPECT_EQ(schedule.millisecondsUntilDue(at(2)), 499);
    schedule.setRate(0);
    EXPECT_EQ(schedule.millisecondsUntilDue(at(2)), 0);
}

TEST(RunPace, TheRateFromWhatWasAskedTheDisplayAndThePowerSupply)
{
    const struct {
        Cadence cadence;
        int displayHertz;  // 0: unknown
        bool battery;
        int rate;          // 0: the display's own
        bool held;
    } cases[] = {
        {{0, OnBattery::slower}, 60, false, 0, false},
        {{30, OnBattery::slower}, 60, false, 30, false},
        {{60, OnBattery::slower}, 60, false, 0, false},    // the display paces that itself
        {{100, OnBattery::slower}, 60, false, 0, false},
        {{100, OnBattery::slower}, 0, false, 100, false},  // an unknown display: the schedule
        {{100, OnBattery::slower}, 1, false, 100, false},  // Windows' "default" is unknown too
        {{0, OnBattery::slower}, 60, true, 30, false},
        {{0, OnBattery::slower}, 144, true, 72, false},
        {{0, OnBattery::slower}, 0, true, 30, false},      // half of 60 where unknown
        {{30, OnBattery::slower}, 60, true, 15, false},
        {{25, OnBattery::slower}, 60, true, 12, false},
        {{1, OnBattery::slower}, 60, true, 1, false},
        {{120, OnBattery::slower}, 60, true, 30, false},   // half of what is shown
        {{30, OnBattery::same}, 60, true, 30, false},
        {{0, OnBattery::pause}, 60, true, 0, true},
        {{0, OnBattery::pause}, 60, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cadence.frameRate << " fps asked, " << c.displayHertz
                                        << " Hz, battery " << c.battery);
        onBattery = c.battery;
        RunPace pace(c.cadence, c.displayHertz, readOnBattery);
        pace.look(at(0));
        EXPECT_EQ(pace.frameRate(), c.rate);
        EXPECT_EQ(pace.heldForPower(), c.held);
    }
}

TEST(RunPace, ThePowerSupplyIsLookedAtEveryFiveSeconds)
{
    onBattery = false;
    RunPace pace(Cadence{0, OnBattery::pause}, 60, readOnBattery);
    pace.look(at(0));
    EXPECT_FALSE(pace.heldForPower());
    onBattery = true;
    pace.look(at(4999));
    EXPECT_FALSE(pace.heldForPower()) << "looked again too soon";
    EXPECT_EQ(pace.millisecondsUntilLook(at(4999)), 1);
    pace.look(at(5000));
    EXPECT_TRUE(pace.heldForPower());
    onBattery = false;
    pace.look(at(1000));  // a counter that went back looks at once
    EXPECT_FALSE(pace.heldForPower());
}

TEST(RasteriserThreads, FewThreadsForTheSizesThatKeepThePaceWithThemAndMesasOwnAbove)
{
    const struct {
        int width, height, cores, threads;
    } cases[] = {
        {632, 576, 15, 2},   {1024, 768, 15, 2},   {1920, 1080, 15, 2}, {1920, 1200, 15, 4},
        {2560, 1440, 15, 4}, {3840, 2160, 15, 0},  {632, 576, 2, 0},    {2560, 1440, 4, 0},
        {2560, 1440, 8, 4},  {632, 576, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rasteriserThreadsFor(c.width, c.height, c.cores), c.threads)
            << c.width << " x " << c.height << " on " << c.cores << " cores";
}

#ifndef _WIN32
TEST(RasteriserThreads, TheUsersOwnSettingStands)
{
    setenv("LP_NUM_THREADS", "7", 1);
    chooseRasteriserThreads(632, 576);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    unsetenv("LP_NUM_THREADS");
}
#endif
