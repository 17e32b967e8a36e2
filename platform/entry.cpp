#include "entry.h"

#include "arguments.h"
#include "win32.h"

#include <SDL.h>

namespace {

// The programs are one module each; the handle only has to name it.
char moduleTag;

} // namespace

int runProgram(int argc, char **argv)
{
    keepArguments(argc, argv);
    static char commandLine[] = "";
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, commandLine,
                                 SW_SHOWNORMAL);
    SDL_Quit();
    return exitCode;
}
