// The window record of a windowed start, as WinMain fills it, for tests that drive the shell's
// own window functions.
#pragma once

#include "shell/shell.h"

// Fills window as WinMain does after the answer No (640 × 640 nominal, 32 colour bits) for the
// class appInfo names, and makes it the active window, which reshapeGL reaches the stage by.
inline void prepareWindowedRecord(GLWindow &window, AppInfo &appInfo)
{
    window = GLWindow{};
    window.appInfo = &appInfo;
    window.title = kWindowTitle;
    window.width = 640;
    window.height = 640;
    window.colorBits = 32;
    activeWindow = &window;
}
