// The frames per second shown with --fps, from the counter readings it is handed.
#include "stage/frame_rate.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

constexpr std::int64_t kFrequency = 1000000;

// The text after frames at the given readings, in millionths of a second.
std::string shownAfter(std::initializer_list<std::int64_t> readings, std::int64_t frequency = kFrequency)
{
    FrameRate rate;
    for (std::int64_t reading : readings)
        rate.counted(reading, frequency);
    return rate.text();
}

// Readings from first on, every step, count of them.
std::string evenly(std::int64_t first, std::int64_t step, int count)
{
    FrameRate rate;
    for (int i = 0; i < count; ++i)
        rate.counted(first + i * step, kFrequency);
    return rate.text();
}

TEST(FrameRate, TheRateIsTheFramesOverTheTimeOnceASecondHasPassed)
{
    EXPECT_EQ(FrameRate().text(), "FPS: -");
    EXPECT_EQ(shownAfter({5}), "FPS: -") << "one frame: no time between frames yet";
    EXPECT_EQ(shownAfter({0, 999999}), "FPS: -") << "not yet a second";
    EXPECT_EQ(shownAfter({0, 1000000}), "FPS: 1.0");
    EXPECT_EQ(shownAfter({0, 5000000}), "FPS: 0.2") << "a long frame: one in five seconds";
    // 60 frames a second, counted from the first frame: the 61st reading ends the second.
    EXPECT_EQ(evenly(7, 16667, 60), "FPS: -");
    EXPECT_EQ(evenly(7, 16667, 61), "FPS: 60.0");
    // The text stays until the next second is full.
    EXPECT_EQ(evenly(7, 16667, 100), "FPS: 60.0");
    EXPECT_EQ(evenly(0, 40000, 26), "FPS: 25.0");
}

TEST(FrameRate, ACounterThatGoesBackOrHasNoFrequencyStartsTheCountAgain)
{
    EXPECT_EQ(shownAfter({5000000, 100, 1000100}), "FPS: 1.0") << "counted from the reading after the jump back";
    EXPECT_EQ(shownAfter({0, 1000000, 500000}), "FPS: 1.0") << "a jump back keeps what was shown";
    EXPECT_EQ(shownAfter({0, 5000, 10000}, 0), "FPS: -");
    EXPECT_EQ(shownAfter({0, 500, 1000}, 1000), "FPS: 2.0") << "a millisecond counter";
}

TEST(FrameRate, TheTextsCellsAreAPixelForEach288PixelsOfHeightAndNeverLessThanOne)
{
    const struct {
        int height, cell;
    } cases[] = {{0, 1}, {200, 1}, {575, 1}, {576, 2}, {863, 2}, {864, 3}, {2160, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(rateCellSize(c.height), c.cell) << c.height;
}

} // namespace
