// What a screen saver starts with, as the user set it in its settings dialog: kept per user
// and per program in the registry, under HKEY_CURRENT_USER\Software\discs-clouds\<program>,
// as DWORD values: Layout (0 any, 1 to 7), Mirror (0 or 1), Glow (0 or 1, discs only), Light
// (0 or 1: each wedge composed from one drawing of the scene), Speed (10 to 400: hundredths of
// the picture's own pace), FrameRate (0: the display's, or 1 to 1000 frames a second at most),
// OnBattery (0 half the frame rate, 1 paused, 2 as on mains).
#pragma once

#include "shell/cadence.h"
#include "stage/program.h"
#include "stage/start_state.h"

#include <string>

// Where nothing is stored: any layout, mirrors on, the glow off, the light way (a screen
// saver is meant to leave the machine idle).
constexpr StartState kSaverDefaults{kAnyLayout, true, false, true};

// What the saver's stages start with, and how often it draws.
struct SaverSettings {
    StartState start = kSaverDefaults;
    Cadence cadence;
};

// The settings stored for the program; a value that is missing, of another type or out of
// range is the default.
SaverSettings readSaverSettings(const Program &program);
// Stores them; false when the registry would not take them.
bool writeSaverSettings(const Program &program, const SaverSettings &settings);
// The program's registry key, below HKEY_CURRENT_USER.
std::string saverSettingsKey(const Program &program);
