// What a screen saver starts with, as the user set it in its settings dialog: kept per user
// and per program in the registry, under HKEY_CURRENT_USER\Software\discs-clouds\<program>,
// as DWORD values: Layout (0 any, 1 to 7), Mirror (0 or 1), Glow (0 or 1, discs only), Light
// (0 or 1: each wedge composed from one drawing of the scene).
#pragma once

#include "stage/program.h"

#include <string>

struct SaverSettings {
    int layout = 0;       // 1 … 7, the layout the saver starts with; 0 lets the stage choose
    bool mirror = true;   // mirroring on
    bool glow = false;    // the glow on (only where the program has the glow toggle)
    bool light = true;    // the light way of drawing
};

// The settings stored for the program; a value that is missing, of another type or out of
// range is the default.
SaverSettings readSaverSettings(const Program &program);
// Stores them; false when the registry would not take them.
bool writeSaverSettings(const Program &program, const SaverSettings &settings);
// The program's registry key, below HKEY_CURRENT_USER.
std::string saverSettingsKey(const Program &program);
