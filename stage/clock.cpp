// The frame clock: seconds since one origin per process, recomputed from the counter at every
// frame rather than accumulated, so it neither drifts nor depends on the frame rate.
#include "kaleidoscope.h"

#include "platform/performance_counter.h"

namespace {

bool clockStarted = false;
LONGLONG counterFrequency = 0;    // counts per second
LONGLONG counterStart = 0;        // the counter at the origin
bool countsMilliseconds = false;  // no high-resolution counter: the millisecond one instead

// One millisecond in seconds, in single precision, as the clock has always scaled it.
constexpr float kMillisecond = 0.001f;

LONGLONG readCounter()
{
    if (countsMilliseconds)
        return static_cast<LONGLONG>(GetTickCount64());
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

void Kaleidoscope::startClock()
{
    if (clockStarted) {
        // A stage built after a window rebuild keeps the first origin; its scene's set-up,
        // which follows, reads the running clock.
        tickClock();
        return;
    }
    clockStarted = true;
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        counterFrequency = frequency.QuadPart;
    } else {
        countsMilliseconds = true;
        counterFrequency = 1000;
    }
    counterStart = readCounter();
    seconds = 0.0f;
}

void Kaleidoscope::tickClock()
{
    // Multiply before dividing, so no precision is lost to an early division; the quotient
    // truncates to whole milliseconds.
    const LONGLONG milliseconds = (readCounter() - counterStart) * 1000 / counterFrequency;
    // The product is formed in double and rounded once into the float.
    seconds = static_cast<float>(static_cast<double>(milliseconds) *
                                 static_cast<double>(kMillisecond));
}
