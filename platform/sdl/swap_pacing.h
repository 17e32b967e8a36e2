// One frame per display refresh, as SwapBuffers gives on Windows (WGL's swap interval 1).
// The driver is asked to wait for the refresh; where it does not (Mesa's software renderer
// under an X server without a GPU), the swap paces itself: it returns no earlier than one
// refresh period after the previous swap returned, and sleeps for the rest of the period.
#pragma once

#include <cstdint>
#include <functional>

// The pacing of one window's swaps, on a clock and a sleep of its owner's choice.
class SwapPacer {
public:
    using Clock = std::function<std::int64_t()>;       // nanoseconds; may jump, either way
    using Sleep = std::function<void(std::int64_t)>;   // sleeps about that many nanoseconds

    SwapPacer(Clock now, Sleep sleep);

    // The display's refresh rate in Hz; 0 or less (unknown) counts as 60.
    void setRefreshRate(int hertz);
    std::int64_t periodNanoseconds() const { return period; }

    // What the driver answered when asked to wait for the refresh. False: the pacer paces
    // from the next swap on. True: the next swaps are watched, and only when they come
    // faster than the refresh (the driver said yes and does not wait) does the pacer pace.
    void setDriverSyncs(bool syncs);

    // Call right after each buffer swap returns.
    void afterSwap();

private:
    enum class Mode { watching, driverSyncs, pacing };
    static constexpr int kWatchedSwaps = 8;

    Clock now;
    Sleep sleep;
    std::int64_t period = 0;             // nanoseconds
    Mode mode = Mode::pacing;
    int watched = 0;                     // swaps seen while watching
    std::int64_t watchStart = 0;
    bool havePrevious = false;
    std::int64_t previousReturn = 0;     // when the last swap returned, after any sleep
};

// Pacing on or off for every window's swaps from now on: the driver is asked for a swap
// interval of 1 or 0, and the pacer is used or not. On unless a program turns it off: only
// the benchmark does, to measure frames unpaced.
void setSwapPacing(bool on);
bool swapPacing();

// A pacer on the steady clock that sleeps the thread.
SwapPacer makeSystemSwapPacer();
