// The discs program with one part of the platform made to fail, for the tests of the shell's
// failure paths:   discs_with_fault <fault>
// After the program ends it prints what it left open: "open: classes N windows N contexts N".
#include "platform/sdl/entry.h"
#include "platform/sdl/faults.h"
#include "scenes/discs/discs_scene.h"
#include "stage/kaleidoscope.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// An allocation without exceptions of this many bytes fails: the stage's or the scene's.
std::size_t failingSize = 0;

} // namespace

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    if (size == failingSize)
        return nullptr;
    try {
        return ::operator new(size);  // the allocator delete gives back to
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int main(int argc, char **argv)
{
    static const struct {
        const char *name;
        PlatformFault fault;
    } faults[] = {
        {"register-class", PlatformFault::registerClass},
        {"create-window", PlatformFault::createWindow},
        {"get-dc", PlatformFault::getDC},
        {"choose-pixel-format", PlatformFault::choosePixelFormat},
        {"set-pixel-format", PlatformFault::setPixelFormat},
        {"create-context", PlatformFault::createContext},
        {"make-current", PlatformFault::makeCurrent},
        {"message-box", PlatformFault::messageBox},
    };
    const char *wanted = argc > 1 ? argv[1] : "";
    bool known = false;
    for (const auto &fault : faults)
        if (std::strcmp(wanted, fault.name) == 0) {
            injectPlatformFault(fault.fault);
            known = true;
        }
    if (std::strcmp(wanted, "no-memory-for-stage") == 0) {
        failingSize = sizeof(Kaleidoscope);
        known = true;
    } else if (std::strcmp(wanted, "no-memory-for-scene") == 0) {
        failingSize = sizeof(DiscsScene);
        known = true;
    }
    if (!known) {
        std::fprintf(stderr, "usage: discs_with_fault <fault>\n");
        return 2;
    }

    const int exitCode = runProgram(1, argv);  // the program itself is given no arguments
    const OpenHandles open = openHandles();
    std::printf("open: classes %d windows %d contexts %d\n", open.windowClasses, open.windows,
                open.glContexts);
    return exitCode;
}
