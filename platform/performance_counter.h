// The high-resolution counter the frame clock reads, and a millisecond counter to fall back on.
// A test can put a counter of its own in place of the real ones.
#pragma once

#include "platform/win32_types.h"

#ifndef _WIN32  // Windows has its own three
// Counts per second of the counter; FALSE (and 0) where the platform has no such counter.
BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency);
// The counter's current value; it only ever grows, but for the wrap of its 64 bits.
BOOL QueryPerformanceCounter(LARGE_INTEGER *count);
// Milliseconds since the platform started counting.
ULONGLONG GetTickCount64();
#endif

// Test seam: while a fake is installed, the three calls above report its fields, read at each
// call, so a test moves time by changing them. Null puts the real counters back. On Windows
// the tests' support code provides it (tests/support/fake_counter_windows.cpp).
struct FakePerformanceCounter {
    LONGLONG frequency;      // 0 plays a platform without a high-resolution counter
    LONGLONG count;
    ULONGLONG milliseconds;
};
void installFakePerformanceCounter(FakePerformanceCounter *fake);
