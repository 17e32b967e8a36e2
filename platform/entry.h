// From the process's main to WinMain.
#pragma once

// Opens the display and runs WinMain; its result is the process's exit code. Without a
// display: one sentence on the standard error stream and 1, before anything is shown.
// SDL is shut down on every way out, so the desktop display mode is always given back.
int runProgram(const char *programPath);
