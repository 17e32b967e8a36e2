// The command line Windows gives a screen saver (a program whose file name ends in .scr):
// one letter, after a slash or a dash, in either case, with a window handle where the letter
// takes one, glued on, after a colon, or as the next argument.
//   /s             full screen, until the user moves
//   /p HWND        the preview, in a child window of HWND
//   /c[:HWND]      the settings dialog, owned by HWND or by the foreground window
//   (nothing)      the settings dialog too
//   /a HWND        a password change (Windows 95 only): nothing to do
#pragma once

#include <string>

struct SaverLine {
    enum class Mode { settings, fullScreen, preview, password, error };

    Mode mode = Mode::settings;
    // The preview's parent, the dialog's owner, the password dialog's owner: the unsigned
    // decimal number Windows gives; 0 where none was given.
    unsigned long window = 0;
    std::string error;  // one line naming what is wrong, for Mode::error
};

SaverLine parseSaverLine(int argc, const char *const *argv);
