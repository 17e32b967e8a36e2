// How often a run draws: the most frames a second it is asked for, and what it does while the
// machine runs on its battery. Every place a setting comes from maps onto Cadence: the command
// line (and the page's address through it, and xscreensaver's settings), the Windows saver's
// registry and its dialog.
#pragma once

#include "stage/frame_schedule.h"
#include "stage/time_line.h"

#include <cstdint>

// On battery: half the frame rate, no frames at all (the picture paused until the mains is
// back), or as on mains.
enum class OnBattery { slower, pause, same };

// The highest frame rate that may be asked for; a display slower than it paces the frames
// itself.
constexpr int kMostFrameRate = 1000;

struct Cadence {
    int frameRate = 0;  // at most this many frames a second, 1 … kMostFrameRate; 0: the display's
    OnBattery onBattery = OnBattery::slower;
};

// Whether the machine runs on its battery now: Windows' power status (ACLineStatus 0). A
// machine that cannot tell runs on mains.
bool machineOnBattery();

// The pace of one run of the loop: the frame schedule, from the cadence, the display's refresh
// and the power supply, which it looks at every kPowerLookMilliseconds.
class RunPace {
public:
    static constexpr std::int64_t kPowerLookMilliseconds = 5000;

    // displayHertz: the display's refresh, 0 or 1 when unknown (Windows' "default"). onBattery
    // reads the power supply (the tests give their own).
    RunPace(const Cadence &cadence, int displayHertz, bool (*onBattery)() = machineOnBattery);

    // Looks at the power supply if the time has come (the first call always does).
    void look(const CounterReading &now);
    // --on-battery pause, on battery: every stage's time stands and nothing more is drawn.
    bool heldForPower() const { return cadence.onBattery == OnBattery::pause && onBatteryNow; }
    // The most frames a second now; 0: as many as the display shows.
    int frameRate() const { return schedule.rate(); }

    std::int64_t millisecondsUntilFrame(const CounterReading &now) const
    {
        return schedule.millisecondsUntilDue(now);
    }
    std::int64_t millisecondsUntilLook(const CounterReading &now) const;
    void drawn(const CounterReading &now) { schedule.drawn(now); }

private:
    // The rate the schedule keeps, on mains or on battery.
    int rateFor(bool battery) const;

    Cadence cadence;
    int displayHertz;
    bool (*readBattery)();
    bool looked = false;
    bool onBatteryNow = false;
    CounterReading lastLook;
    FrameSchedule schedule;
};
