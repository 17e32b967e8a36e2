// The fake performance counter on Windows. The programs call Windows' own three counter
// functions, through the import slots that the linker fills from kernel32's import library.
// A test program defines those slots itself, so every call goes to the functions here, which
// answer from the fake while one is installed and ask Windows otherwise.
#include "platform/performance_counter.h"

namespace {

FakePerformanceCounter *fakeCounter = nullptr;

template <class Function>
Function kernel32(const char *name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

BOOL WINAPI frequency(LARGE_INTEGER *value)
{
    if (!fakeCounter)
        return kernel32<BOOL(WINAPI *)(LARGE_INTEGER *)>("QueryPerformanceFrequency")(value);
    value->QuadPart = fakeCounter->frequency;
    return fakeCounter->frequency != 0;
}

BOOL WINAPI counter(LARGE_INTEGER *value)
{
    if (!fakeCounter)
        return kernel32<BOOL(WINAPI *)(LARGE_INTEGER *)>("QueryPerformanceCounter")(value);
    value->QuadPart = fakeCounter->count;
    return TRUE;
}

ULONGLONG WINAPI milliseconds()
{
    if (!fakeCounter)
        return kernel32<ULONGLONG(WINAPI *)()>("GetTickCount64")();
    return fakeCounter->milliseconds;
}

} // namespace

extern "C" {
// The import slots of the three functions, as mingw-w64 names them.
void *__imp_QueryPerformanceFrequency = reinterpret_cast<void *>(&frequency);
void *__imp_QueryPerformanceCounter = reinterpret_cast<void *>(&counter);
void *__imp_GetTickCount64 = reinterpret_cast<void *>(&milliseconds);
}

void installFakePerformanceCounter(FakePerformanceCounter *fake)
{
    fakeCounter = fake;
}
