// From the process's main to WinMain.
#pragma once

// Keeps the arguments for WinMain, opens the display and runs WinMain; its result is the
// process's exit code. A command line that only asks for the help or the version, or that
// cannot run, is answered without a display. Otherwise, without a
// display: one sentence on the standard error stream and 1, before anything is shown.
// SDL is shut down on every way out, so the desktop display mode is always given back.
int runProgram(int argc, char **argv);
