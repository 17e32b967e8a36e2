// From the process's main to WinMain.
#pragma once

// Keeps the arguments for WinMain and runs it; its result is the process's exit code. The
// display is opened only when the program first needs it (openDisplay), so a command line
// that is answered at once needs none. SDL is shut down on every way out, so the desktop
// display mode is always given back.
int runProgram(int argc, char **argv);
