// The swap pacer on a fake clock that only its sleeps and the test move.
#include "platform/sdl/swap_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int64_t kMs = 1000000;  // nanoseconds

struct FakeTime {
    std::int64_t now = 1000 * kMs;
    std::vector<std::int64_t> sleeps;

    SwapPacer pacer()
    {
        return SwapPacer([this] { return now; },
                         [this](std::int64_t ns) {
                             sleeps.push_back(ns);
                             now += ns;
                         });
    }
};

// Swaps with `work` nanoseconds of drawing before each; the times they returned.
std::vector<std::int64_t> swaps(FakeTime &time, SwapPacer &pacer, int count, std::int64_t work)
{
    std::vector<std::int64_t> returned;
    for (int i = 0; i < count; ++i) {
        time.now += work;
        pacer.afterSwap();
        returned.push_back(time.now);
    }
    return returned;
}

TEST(SwapPacing, QuickFramesComeOnePeriodApartAndTheRestOfThePeriodIsSlept)
{
    struct Case {
        int hertz;
        std::int64_t period;
    };
    for (const Case &c : {Case{60, 16666666}, Case{144, 6944444}, Case{0, 16666666}, Case{-5, 16666666}}) {
        SCOPED_TRACE(c.hertz);
        FakeTime time;
        SwapPacer pacer = time.pacer();
        pacer.setRefreshRate(c.hertz);
        pacer.setDriverSyncs(false);
        EXPECT_EQ(pacer.periodNanoseconds(), c.period);
        const auto returned = swaps(time, pacer, 10, 2 * kMs);
        EXPECT_EQ(time.sleeps.front(), c.period - 2 * kMs);  // nothing slept before the first
        EXPECT_EQ(time.sleeps.size(), 9u);
        for (std::size_t i = 1; i < returned.size(); ++i)
            EXPECT_EQ(returned[i] - returned[i - 1], c.period) << "swap " << i;
    }
}

TEST(SwapPacing, ALateSwapOrAClockThatWentBackWaitsForNothingAndThePaceGoesOn)
{
    struct Case {
        const char *what;
        std::int64_t jump;  // the clock's move while the frame is drawn
    };
    for (const Case &c : {Case{"a frame three periods long", 50 * kMs},
                          Case{"a clock a year back", -365LL * 24 * 3600 * 1000 * kMs}}) {
        SCOPED_TRACE(c.what);
        FakeTime time;
        SwapPacer pacer = time.pacer();
        pacer.setDriverSyncs(false);
        swaps(time, pacer, 3, 4 * kMs);
        time.sleeps.clear();
        time.now += c.jump;
        pacer.afterSwap();
        EXPECT_TRUE(time.sleeps.empty()) << "no catching up, and no sleep of minus a year";
        const std::int64_t thatReturned = time.now;
        const auto returned = swaps(time, pacer, 5, 1 * kMs);
        EXPECT_EQ(returned.front() - thatReturned, 16666666) << "a whole period after it";
        for (std::size_t i = 1; i < returned.size(); ++i)
            EXPECT_EQ(returned[i] - returned[i - 1], 16666666) << "no burst of quick frames";
    }
}

TEST(SwapPacing, ADriverThatWaitsForTheRefreshIsLeftToIt)
{
    FakeTime time;
    SwapPacer pacer = time.pacer();
    pacer.setDriverSyncs(true);
    swaps(time, pacer, 40, 16666666);  // each swap takes a period: the driver waits
    EXPECT_TRUE(time.sleeps.empty());
    swaps(time, pacer, 40, 1 * kMs);  // and once it is trusted, nothing more is watched
    EXPECT_TRUE(time.sleeps.empty());
}

TEST(SwapPacing, ADriverThatSaysItWaitsButDoesNotIsPacedAfterAFewSwaps)
{
    FakeTime time;
    SwapPacer pacer = time.pacer();
    pacer.setDriverSyncs(true);
    const auto returned = swaps(time, pacer, 30, 1 * kMs);
    ASSERT_FALSE(time.sleeps.empty());
    EXPECT_LE(time.sleeps.size(), 30u - 8u);
    EXPECT_EQ(returned.back() - returned[returned.size() - 2], 16666666);
}

TEST(SwapPacing, EachContextMadeCurrentAsksAgain)
{
    FakeTime time;
    SwapPacer pacer = time.pacer();
    pacer.setDriverSyncs(true);
    swaps(time, pacer, 20, 1 * kMs);  // found out: the driver does not wait
    time.sleeps.clear();
    pacer.setDriverSyncs(true);  // a rebuilt window's context with a driver that does
    swaps(time, pacer, 20, 16666666);
    EXPECT_TRUE(time.sleeps.empty());
}

} // namespace
