// The frame clock: seconds since the stage's origin, recomputed from the counter at every frame
// rather than accumulated, so it neither drifts nor depends on the frame rate. The origin is
// handed on to the stage of a rebuilt window, so one screen keeps one time line.
//
// A long run is provided for at both ends of the arithmetic. The counts since the origin are
// the counter's difference taken modulo 2^64, so a counter that wraps (and comes round past
// zero) goes on counting; they are turned into milliseconds a second at a time, so the product
// by 1000 cannot overflow however fast the counter runs or however long the program has run.
// And the stage keeps its seconds in a double, in which a millisecond's step stays exact for
// longer than any counter lasts.
#include "kaleidoscope.h"

#include "platform/performance_counter.h"

namespace {

// One millisecond in seconds, in single precision, as the clock has always scaled it.
constexpr float kMillisecond = 0.001f;

LONGLONG readCounter(const ClockOrigin &origin)
{
    if (origin.countsMilliseconds)
        return static_cast<LONGLONG>(GetTickCount64());
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Whole milliseconds in counts at frequency per second, truncated toward zero: the same as
// counts × 1000 / frequency in exact arithmetic, but with no product beyond frequency × 1000.
std::int64_t millisecondsIn(std::int64_t counts, std::int64_t frequency)
{
    return counts / frequency * 1000 + counts % frequency * 1000 / frequency;
}

} // namespace

void Kaleidoscope::startClock()
{
    if (clockOrigin.started) {
        // A stage built after a window rebuild keeps the screen's origin; its scene's set-up,
        // which follows, reads the running clock.
        tickClock();
        return;
    }
    clockOrigin.started = true;
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        clockOrigin.frequency = frequency.QuadPart;
    } else {
        clockOrigin.countsMilliseconds = true;
        clockOrigin.frequency = 1000;
    }
    clockOrigin.start = readCounter(clockOrigin);
    seconds = 0.0;
}

void Kaleidoscope::tickClock()
{
    // The difference in unsigned arithmetic wraps as the counter does; read as signed, a
    // counter behind the origin gives a time before it, as a plain difference would.
    const auto counts = static_cast<std::int64_t>(static_cast<std::uint64_t>(readCounter(clockOrigin)) -
                                                  static_cast<std::uint64_t>(clockOrigin.start));
    const std::int64_t milliseconds = millisecondsIn(counts, clockOrigin.frequency);
    // The product is formed in double and kept there: rounded into a float, as it once was, it
    // would step by 1/512 s after 4.5 hours and by 2 s after a year.
    seconds = static_cast<double>(milliseconds) * static_cast<double>(kMillisecond);
}
