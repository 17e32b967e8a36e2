#include "platform/sdl/entry.h"

#include "platform/arguments.h"
#include "platform/win32.h"

#include "platform/sdl/target.h"

#include <SDL.h>

namespace {

// The programs are one module each; the handle only has to name it.
char moduleTag;

} // namespace

int runProgram(int argc, char **argv)
{
    keepArguments(argc, argv);
    targetStarts();
    static char commandLine[] = "";
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, commandLine,
                                 SW_SHOWNORMAL);
    SDL_Quit();
    targetEnds(exitCode);
    return exitCode;
}
