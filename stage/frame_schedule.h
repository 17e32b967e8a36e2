// The most frames a run draws a second (--frame-rate, and half of it on battery): a schedule of
// moments on the counter, a period apart, each frame drawn at or after its moment. A frame
// late by less than a period keeps the schedule, so the rate holds on average; one later than
// that (a busy machine, a wait for the display, a clock that jumped) starts it again from
// there, so that no burst of quick frames follows.
#pragma once

#include "stage/time_line.h"

#include <cstdint>

class FrameSchedule {
public:
    // At most perSecond frames a second from the next frame on; 0 or less: no schedule of its
    // own, every frame the display lets through.
    void setRate(int perSecond);
    int rate() const { return perSecond; }

    // Milliseconds until the next frame is due at reading now, rounded up; 0 when it is due.
    std::int64_t millisecondsUntilDue(const CounterReading &now) const;
    // A frame was drawn at reading now.
    void drawn(const CounterReading &now);

private:
    // The schedule counts in the counter's ticks times the rate, so that a period is exactly
    // the counter's frequency: no rounding builds up from frame to frame.
    std::int64_t scaled(const CounterReading &now) const { return now.count * perSecond; }

    int perSecond = 0;
    bool started = false;
    std::int64_t due = 0;  // the next frame's moment, scaled
};
