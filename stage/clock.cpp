// The frame clock: seconds since the stage's origin, recomputed from the counter at every frame
// rather than accumulated, so it neither drifts nor depends on the frame rate. The origin is
// handed on to the stage of a rebuilt window, so one screen keeps one time line.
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
    seconds = 0.0f;
}

void Kaleidoscope::tickClock()
{
    // Multiply before dividing, so no precision is lost to an early division; the quotient
    // truncates to whole milliseconds.
    const LONGLONG milliseconds =
        (readCounter(clockOrigin) - clockOrigin.start) * 1000 / clockOrigin.frequency;
    // The product is formed in double and rounded once into the float.
    seconds = static_cast<float>(static_cast<double>(milliseconds) *
                                 static_cast<double>(kMillisecond));
}
