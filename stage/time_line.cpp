// The time line's construction, and its taking over from the time line before it on a screen.
#include "time_line.h"

namespace {

// Seeds of the stages drawn beside the first (other monitors) lie this far apart, so that
// up to 256 of them all draw different sequences.
constexpr unsigned int kSeedStride = 101;

} // namespace

TimeLine::TimeLine(std::time_t calendarSecond, int screen)
{
    // Only 256 seeds: the seed repeats every 256 seconds. The first value is thrown away.
    const auto second = static_cast<unsigned int>(calendarSecond % 256);
    random.srand((second + kSeedStride * static_cast<unsigned int>(screen)) % 256);
    random.rand();
    for (int wedges = 10; wedges < 24; wedges += 2)
        initLayout(layouts[(wedges - 10) / 2], 360.0f / static_cast<float>(wedges));
}

void TimeLine::carryOn(const ClockOrigin &origin, const Glide &running)
{
    clockOrigin = origin;
    glide = running;
}

void TimeLine::begin(int startLayout, const CounterReading &now)
{
    if (startLayout == kAnyLayout)
        selectRandomLayout(false);
    else
        selectLayout(startLayout - 1, false);
    startClock(now);
}
