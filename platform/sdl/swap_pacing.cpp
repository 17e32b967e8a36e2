// Pacing the buffer swaps to the display's refresh where the driver does not.
#include "platform/sdl/swap_pacing.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

bool pacingOn = true;

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr int kFallbackHertz = 60;

} // namespace

SwapPacer::SwapPacer(Clock now, Sleep sleep) : now(std::move(now)), sleep(std::move(sleep))
{
    setRefreshRate(kFallbackHertz);
}

void SwapPacer::setRefreshRate(int hertz)
{
    period = kNanosecondsPerSecond / (hertz > 0 ? hertz : kFallbackHertz);
}

void setSwapPacing(bool on)
{
    pacingOn = on;
}

bool swapPacing()
{
    return pacingOn;
}

SwapPacer makeSystemSwapPacer()
{
    return SwapPacer(
        [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        },
        [](std::int64_t nanoseconds) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
        });
}

void SwapPacer::setDriverSyncs(bool syncs)
{
    mode = syncs ? Mode::watching : Mode::pacing;
    watched = 0;
}

void SwapPacer::afterSwap()
{
    std::int64_t returned = now();
    if (mode == Mode::driverSyncs)
        return;
    if (mode == Mode::watching) {
        if (watched++ == 0)
            watchStart = returned;
        if (watched <= kWatchedSwaps)
            return;
        // A driver that waits for the refresh makes these swaps last about as many periods.
        const std::int64_t took = returned - watchStart;
        if (took >= kWatchedSwaps * period * 3 / 4) {
            mode = Mode::driverSyncs;
            return;
        }
        mode = Mode::pacing;
    }
    if (havePrevious) {
        const std::int64_t since = returned - previousReturn;
        // A late frame (or a clock that went back) waits for nothing: the next one again gets
        // a whole period, so no burst of quick frames follows.
        if (since >= 0 && since < period) {
            sleep(period - since);
            returned = now();
        }
    }
    havePrevious = true;
    previousReturn = returned;
}
