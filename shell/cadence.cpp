// The run's frame rate and its power supply.
#include "cadence.h"

#include "platform/win32.h"

namespace {

// The rate half of which a run on battery keeps where the display's refresh is unknown.
constexpr int kAssumedHertz = 60;

} // namespace

bool machineOnBattery()
{
    SYSTEM_POWER_STATUS status{};
    return GetSystemPowerStatus(&status) && status.ACLineStatus == 0;
}

RunPace::RunPace(const Cadence &cadence, int displayHertz, bool (*onBattery)())
    : cadence(cadence), displayHertz(displayHertz > 1 ? displayHertz : 0), readBattery(onBattery)
{
    schedule.setRate(rateFor(false));
}

int RunPace::rateFor(bool battery) const
{
    int rate = cadence.frameRate;
    if (displayHertz > 0 && rate >= displayHertz)
        rate = 0;  // the display paces at that rate already
    if (battery && cadence.onBattery == OnBattery::slower) {
        const int full = rate > 0 ? rate : (displayHertz > 0 ? displayHertz : kAssumedHertz);
        rate = full >= 2 ? full / 2 : 1;
    }
    return rate;
}

std::int64_t RunPace::millisecondsUntilLook(const CounterReading &now) const
{
    if (!looked)
        return 0;
    const std::int64_t sinceLook = (now.count - lastLook.count) * 1000 / now.frequency;
    // A counter that went back looks again at once too.
    return sinceLook < 0 || sinceLook >= kPowerLookMilliseconds
               ? 0
               : kPowerLookMilliseconds - sinceLook;
}

void RunPace::look(const CounterReading &now)
{
    if (millisecondsUntilLook(now) > 0)
        return;
    looked = true;
    lastLook = now;
    onBatteryNow = cadence.onBattery != OnBattery::same && readBattery && readBattery();
    schedule.setRate(rateFor(onBatteryNow));
}
