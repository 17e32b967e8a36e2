/*
 * Remembers one operation that is to fail: injecting another replaces it, and PlatformFault::none
 * ends the failures.
 */
#include "platform/sdl/faults.h"

#include "platform/other_windows.h"
#include "platform/sdl/window_records.h"

#include <SDL.h>

namespace {

PlatformFault injected = PlatformFault::none;

} // namespace

void injectPlatformFault(PlatformFault fault)
{
    injected = fault;
}

bool faultInjected(PlatformFault fault)
{
    if (injected != fault)
        return false;
    SDL_SetError("made to fail by a test");
    return true;
}

OpenHandles openHandles()
{
    // The order must follow OpenHandles' fields, which are all ints.
    return {windowClassCount(), windowCount(), glContextCount(), otherWindowConnections()};
}
