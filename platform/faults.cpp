/*
 * Holds one injected fault, until the next injection replaces it, for calls like MessageBoxA to
 * test; also counts open handles.
 */
#include "faults.h"

#include "window_records.h"

namespace {

PlatformFault injected = PlatformFault::none;

} // namespace

void injectPlatformFault(PlatformFault fault)
{
    injected = fault;
}

bool faultInjected(PlatformFault fault)
{
    return injected == fault;
}

OpenHandles openHandles()
{
    return {windowClassCount(), windowCount(), glContextCount()};
}
