#include "entry.h"

#include "arguments.h"
#include "shell/command_line.h"
#include "win32.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The programs are one module each; the handle only has to name it.
char moduleTag;

} // namespace

int runProgram(int argc, char **argv)
{
    keepArguments(argc, argv);
    static char commandLine[] = "";
    // The help, the version and a command line that cannot run need no display: WinMain
    // answers them before it opens anything.
    if (parseCommandLine(argc, argv).action != CommandLine::Action::run)
        return WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, commandLine, SW_SHOWNORMAL);

    const char *name = programName();

    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "%s: there is no display to show the kaleidoscope on (DISPLAY is not set).\n",
                     name);
        return 1;
    }
    // Only the user closes our windows; a termination signal still arrives as a quit event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
    const char *driver = opened ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!opened || !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        std::fprintf(stderr, "%s: the display %s cannot be opened.\n", name,
                     display && *display ? display : wayland);
        SDL_Quit();
        return 1;
    }
    std::atexit(SDL_Quit);  // also on a way out that skips the return below

    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, commandLine,
                                 SW_SHOWNORMAL);
    SDL_Quit();
    return exitCode;
}
