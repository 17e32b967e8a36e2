// The schedule of a capped frame rate.
#include "stage/frame_schedule.h"

void FrameSchedule::setRate(int rate)
{
    if (rate == perSecond)
        return;
    perSecond = rate > 0 ? rate : 0;
    started = false;  // the next frame is due at once, and the new period runs from it
}

std::int64_t FrameSchedule::millisecondsUntilDue(const CounterReading &now) const
{
    if (perSecond == 0 || !started || now.frequency <= 0)
        return 0;
    const std::int64_t ahead = due - scaled(now);
    // Due, or more than a period ahead: the counter went back, and the schedule starts again.
    if (ahead <= 0 || ahead > now.frequency)
        return 0;
    const std::int64_t scaledPerSecond = now.frequency * perSecond;  // scaled ticks in a second
    return (ahead * 1000 + scaledPerSecond - 1) / scaledPerSecond;
}

void FrameSchedule::drawn(const CounterReading &now)
{
    if (perSecond == 0)
        return;
    const std::int64_t late = scaled(now) - due;
    if (!started || late > now.frequency || late < -now.frequency)
        due = scaled(now) + now.frequency;
    else
        due += now.frequency;
    started = true;
}
