// The frame clock on a fake performance counter.
#include "support/stage_fixture.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

namespace {

using Clock = StageTest;

// The clock's seconds at n whole milliseconds: n × 0.001 in single precision, the product
// formed in double and kept there.
double atMilliseconds(std::int64_t n)
{
    return static_cast<double>(n) * static_cast<double>(0.001f);
}

TEST_F(Clock, TheFirstScenesSetUpSeesZeroAndTheFirstTickTheTimeSinceTheOrigin)
{
    counter.count = 123456789;  // the origin is wherever the counter stands
    double secondsAtInit = -1.0;
    setSceneFactory([&](Kaleidoscope &stage) {
        auto *scene = new TestScene(stage);
        secondsAtInit = stage.seconds;
        return scene;
    });
    auto stage = makeStage();
    EXPECT_EQ(secondsAtInit, 0.0);
    EXPECT_EQ(stage->seconds, 0.0);

    counter.count += 2500 * kFrequency / 1000;
    stage->tickClock();
    EXPECT_EQ(stage->seconds, atMilliseconds(2500));
}

TEST_F(Clock, MillisecondsAreTruncatedAndTicksWithinOneMillisecondAreEqual)
{
    auto stage = makeStage();
    struct {
        LONGLONG count;
        std::int64_t milliseconds;
    } cases[] = {
        {999, 0},                       // 0.999 ms
        {1000, 1},
        {1999, 1},                      // 1.999 ms is still 1 ms
        {2000999, 2000},                // 2000.999 ms
        {16385000999, 16385000},        // past 16384 s, where a float's steps grow to 1/512 s
        {31536000000999, 31536000000},  // a year
    };
    for (const auto &c : cases) {
        counter.count = c.count;
        stage->tickClock();
        const double first = stage->seconds;
        stage->tickClock();
        EXPECT_EQ(first, atMilliseconds(c.milliseconds)) << "count " << c.count;
        EXPECT_EQ(stage->seconds, first) << "count " << c.count;
    }
    // The first hours read what they always have: the float of each reading is the float
    // that the clock once rounded its product into. 12000 ms × 0.001f is 12.00000057 in
    // double, which rounds to the float after 12.
    counter.count = 12 * kFrequency;
    stage->tickClock();
    EXPECT_EQ(static_cast<float>(stage->seconds), std::nextafter(12.0f, 13.0f));
}

TEST_F(Clock, AStageBuiltLaterReadsTheSameTimeLineAndItsSetUpSeesTheRunningClock)
{
    auto first = makeStage();
    setTime(7.25);
    first->tickClock();
    const StageCarry carried = first->handOver();
    first.reset();

    double secondsAtInit = -1.0;
    setSceneFactory([&](Kaleidoscope &stage) {
        auto *scene = new TestScene(stage);
        secondsAtInit = stage.seconds;
        return scene;
    });
    setTime(9.5);
    auto second = makeStage({}, 0, &carried);
    EXPECT_EQ(secondsAtInit, atMilliseconds(9500));

    setTime(12.0);
    second->tickClock();
    EXPECT_EQ(second->seconds, atMilliseconds(12000));
}

TEST_F(Clock, WithoutAHighResolutionCounterTheMillisecondCounterServes)
{
    counter.frequency = 0;
    counter.milliseconds = 40000;
    auto stage = makeStage();
    counter.milliseconds = 43500;
    counter.count = 99999999;  // ignored
    stage->tickClock();
    EXPECT_EQ(stage->seconds, atMilliseconds(3500));
}

// A run of days on each counter the platforms hand out: the millisecond tick (no
// high-resolution counter), Windows' 10 MHz, the 3.579545 MHz of the ACPI timer and a
// processor's 3 GHz that older Windows report, and the nanoseconds of SDL on Linux and in a
// browser. At each point, and where the counter wraps, five frames each step by exactly the
// counter's step, a whole number of milliseconds.
struct RunCounter {
    const char *name;
    LONGLONG frequency;  // 0: the millisecond tick
    std::uint64_t frameCounts;
    std::int64_t frameMilliseconds;
};
const RunCounter kRunCounters[] = {
    {"millisecond tick", 0, 17, 17},
    {"Windows 10 MHz", 10000000, 160000, 16},
    {"ACPI timer", 3579545, 715909, 200},
    {"processor 3 GHz", 3000000000, 48000000, 16},
    {"SDL nanoseconds", 1000000000, 16000000, 16},
};

struct RunPoint {
    const char *name;
    double seconds;        // how long the program has run at the first of the five frames
    std::uint64_t middle;  // where the counter stands halfway through the third frame
};
constexpr double kDay = 86400.0;
constexpr std::uint64_t kQuarter = 0x4000000000000000;  // far from either wrap
const RunPoint kRunPoints[] = {
    {"at start", 0.5, kQuarter},
    {"after a day", kDay, kQuarter},
    {"after 30 days", 30 * kDay, kQuarter},
    {"after a year", 365 * kDay, kQuarter},
    // The counter's 64 bits run out in the third frame, as unsigned and as signed.
    {"across the wrap past zero", 30 * kDay, 0},
    {"across the sign's wrap", 30 * kDay, 0x8000000000000000},
};

void PrintTo(const RunCounter &c, std::ostream *out) { *out << c.name; }
void PrintTo(const RunPoint &p, std::ostream *out) { *out << p.name; }

class LongRunClock : public Clock,
                     public ::testing::WithParamInterface<std::tuple<RunCounter, RunPoint>> {
protected:
    std::uint64_t rate() const
    {
        const RunCounter &c = std::get<0>(GetParam());
        return c.frequency != 0 ? static_cast<std::uint64_t>(c.frequency) : 1000;
    }
    // Puts the counter (or the tick) at that count, as its 64 bits hold it.
    void setCount(std::uint64_t count)
    {
        counter.count = static_cast<LONGLONG>(count);
        counter.milliseconds = count;
    }
};

TEST_P(LongRunClock, EveryFrameStepsByTheCountersStep)
{
    const auto &[run, point] = GetParam();
    counter.frequency = run.frequency;
    const auto runCounts = static_cast<std::uint64_t>(point.seconds * static_cast<double>(rate()));
    const std::uint64_t origin = point.middle - runCounts - 2 * run.frameCounts - run.frameCounts / 2;
    setCount(origin);
    auto stage = makeStage();

    std::uint64_t count = origin + runCounts;
    setCount(count);
    stage->tickClock();
    EXPECT_NEAR(stage->seconds, point.seconds, 0.001 + point.seconds * 1e-7)
        << "the time since the start, as 0.001f scales it";
    for (int frame = 0; frame < 5; ++frame) {
        const double before = stage->seconds;
        count += run.frameCounts;
        setCount(count);
        stage->tickClock();
        EXPECT_NEAR(stage->seconds - before, atMilliseconds(run.frameMilliseconds), 1e-6)
            << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CountersAndPoints, LongRunClock,
    ::testing::Combine(::testing::ValuesIn(kRunCounters), ::testing::ValuesIn(kRunPoints)),
    [](const auto &info) {
        std::string name = std::string(std::get<0>(info.param).name) + " " +
                           std::get<1>(info.param).name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(Clock, AdvanceTicksBeforeTheSceneUpdates)
{
    auto stage = makeStage();
    setTime(4.0);
    stage->advance();
    EXPECT_EQ(sceneOf(*stage).updateSeconds, std::vector<float>{4.0f});
}

} // namespace
