// The command line, in the GNU manner: long options, and the single-dash ones xscreensaver
// gives its display modes (-root, -window-id, -fps, -install, -visual). Without arguments the
// program asks its start-up question as always.
#pragma once

#include "cadence.h"
#include "platform/layer_shell.h"
#include "stage/program.h"
#include "stage/start_state.h"

#include <string>

struct CommandLine {
    // What the program does with the line.
    enum class Action { run, help, version, error };
    // Where it draws: asks the start-up question, answers it in advance, draws into a
    // window of another program (a screen saver's), or on a layer of the Wayland desktop
    // on every output, and asks nothing.
    enum class Place { ask, window, fullScreen, root, windowId, layer };

    Action action = Action::run;
    Place place = Place::ask;
    // What every stage of the run starts with: --layout N, --no-mirror, --glow (discs), and
    // --light or --exact; neither of those two: light in another program's window (a screen
    // saver's, or on a layer of the desktop, where nobody compares and the machine is meant
    // to be idle), exact in the program's own.
    StartState start;
    // How often the run draws: --frame-rate N and --on-battery slower|pause|same.
    Cadence cadence;
    bool drawingNamed = false;     // --light or --exact was given
    unsigned long windowId = 0;    // --window-id
    Layer layer = Layer::background;  // --layer
    std::string output;            // --output: the one output to draw on; empty for every one
    bool showRate = false;         // --fps: the frames per second drawn over every frame
    std::string error;             // one line naming what is wrong, for Action::error
};

// The line as the program reads it: --glow only where the program has the glow toggle.
CommandLine parseCommandLine(const Program &program, int argc, const char *const *argv);

// The output a layer run draws on: --output's, else the one a locker names
// (SWAYLOCK_PLUGIN_OUTPUT_NAME, given as lockerOutput, null when unset); empty for every output.
std::string wantedOutput(const CommandLine &commandLine, const char *lockerOutput);

// The usage text of the program, ending in a newline.
std::string usage(const Program &program);

// Answers a line that does not run the program: the usage on stdout (0), the version on
// stdout (0), or the error and the usage on stderr (2); where a Windows program has no stream
// to write to, in a box.
int answerCommandLine(const Program &program, const CommandLine &commandLine);

// A window id as X names it: decimal or 0x-hex, above 0 and within 32 bits. False for
// anything else.
bool parseWindowId(const char *text, unsigned long &id);
