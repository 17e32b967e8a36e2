// The counters on SDL's performance counter.
#include "platform/performance_counter.h"

#include <SDL.h>

namespace {

FakePerformanceCounter *fakeCounter = nullptr;

// SDL counts nanoseconds on Linux. The frame clock multiplies a count difference by 1000
// before it divides, which in 64 bits would overflow after about 107 days at 1 GHz; at the
// 10 MHz that Windows reports it lasts for millennia, so we hand out counts of that rate.
constexpr Uint64 kReportedFrequency = 10000000;

Uint64 counterDivisor()
{
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    return frequency > kReportedFrequency ? frequency / kReportedFrequency : 1;
}

} // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    if (fakeCounter) {
        frequency->QuadPart = fakeCounter->frequency;
        return fakeCounter->frequency != 0 ? TRUE : FALSE;
    }
    frequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency() / counterDivisor());
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *count)
{
    if (fakeCounter) {
        count->QuadPart = fakeCounter->count;
        return TRUE;
    }
    count->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter() / counterDivisor());
    return TRUE;
}

ULONGLONG GetTickCount64()
{
    return fakeCounter ? fakeCounter->milliseconds : SDL_GetTicks64();
}

void installFakePerformanceCounter(FakePerformanceCounter *fake)
{
    fakeCounter = fake;
}
