#include "entry.h"

#include "arguments.h"
#include "win32.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include "web/page.h"

#include <sys/stat.h>
#endif

namespace {

// The programs are one module each; the handle only has to name it.
char moduleTag;

} // namespace

int runProgram(int argc, char **argv)
{
    keepArguments(argc, argv);
#ifdef __EMSCRIPTEN__
    // Emscripten's file system starts with a mask that leaves every new file unreadable; the
    // program's files are the user's, readable as a desktop's usual mask leaves them.
    umask(022);
#endif
    static char commandLine[] = "";
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, commandLine,
                                 SW_SHOWNORMAL);
    SDL_Quit();
#ifdef __EMSCRIPTEN__
    tellPageTheEnd(exitCode);
#endif
    return exitCode;
}
