// The counters on SDL's performance counter.
#include "platform/performance_counter.h"

#include <SDL.h>

namespace {

FakePerformanceCounter *fakeCounter = nullptr;

} // namespace

// SDL's own rate and counts (nanoseconds on Linux and in the browser), as they come: the frame
// clock's arithmetic holds at any rate, and a counter handed on whole wraps where SDL's does,
// at 2^64.
BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    if (fakeCounter) {
        frequency->QuadPart = fakeCounter->frequency;
        return fakeCounter->frequency != 0 ? TRUE : FALSE;
    }
    frequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *count)
{
    if (fakeCounter) {
        count->QuadPart = fakeCounter->count;
        return TRUE;
    }
    count->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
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
