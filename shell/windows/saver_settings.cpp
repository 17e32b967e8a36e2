// The screen saver's settings in the registry: one table of values, each a DWORD.
#include "shell/windows/saver_settings.h"

#include <windows.h>

namespace {

template <bool StartState::*flag>
DWORD getFlag(const SaverSettings &settings)
{
    return settings.start.*flag ? 1 : 0;
}

template <bool StartState::*flag>
void setFlag(SaverSettings &settings, DWORD value)
{
    settings.start.*flag = value == 1;
}

DWORD getLayout(const SaverSettings &settings)
{
    return static_cast<DWORD>(settings.start.layout);
}

void setLayout(SaverSettings &settings, DWORD value)
{
    settings.start.layout = static_cast<int>(value);
}

// The speed in hundredths: 10 … 400.
DWORD getSpeed(const SaverSettings &settings)
{
    return static_cast<DWORD>(settings.start.speed * 100.0 + 0.5);
}

void setSpeed(SaverSettings &settings, DWORD value)
{
    settings.start.speed = static_cast<double>(value) / 100.0;
}

DWORD getFrameRate(const SaverSettings &settings)
{
    return static_cast<DWORD>(settings.cadence.frameRate);
}

void setFrameRate(SaverSettings &settings, DWORD value)
{
    settings.cadence.frameRate = static_cast<int>(value);
}

// What the saver does on battery, in the order of OnBattery.
DWORD getOnBattery(const SaverSettings &settings)
{
    return static_cast<DWORD>(settings.cadence.onBattery);
}

void setOnBattery(SaverSettings &settings, DWORD value)
{
    settings.cadence.onBattery = static_cast<OnBattery>(value);
}

// One value of the key: its name, its smallest and largest values, and how it maps onto the
// settings.
struct StoredValue {
    const char *name;
    DWORD least, most;
    bool glowToggleOnly;  // kept only for a program whose glow the user may switch
    DWORD (*get)(const SaverSettings &);
    void (*set)(SaverSettings &, DWORD);
};

const StoredValue kValues[] = {
    {"Layout", 0, 7, false, getLayout, setLayout},
    {"Mirror", 0, 1, false, getFlag<&StartState::mirror>, setFlag<&StartState::mirror>},
    {"Glow", 0, 1, true, getFlag<&StartState::glow>, setFlag<&StartState::glow>},
    {"Light", 0, 1, false, getFlag<&StartState::light>, setFlag<&StartState::light>},
    {"Speed", 10, 400, false, getSpeed, setSpeed},
    {"FrameRate", 0, kMostFrameRate, false, getFrameRate, setFrameRate},
    {"OnBattery", 0, 2, false, getOnBattery, setOnBattery},
};

bool keptFor(const StoredValue &value, const Program &program)
{
    return !value.glowToggleOnly || program.hasGlowToggle;
}

// The DWORD of that name under the open key, when there is one from least to most.
bool readDword(HKEY key, const char *name, DWORD least, DWORD most, DWORD &value)
{
    DWORD type = 0, read = 0, size = sizeof read;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&read), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof read || read < least || read > most)
        return false;
    value = read;
    return true;
}

bool writeDword(HKEY key, const char *name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

} // namespace

std::string saverSettingsKey(const Program &program)
{
    return std::string("Software\\discs-clouds\\") + program.name;
}

SaverSettings readSaverSettings(const Program &program)
{
    SaverSettings settings;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey(program).c_str(), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return settings;
    for (const StoredValue &stored : kValues) {
        DWORD value = 0;
        if (keptFor(stored, program) &&
            readDword(key, stored.name, stored.least, stored.most, value))
            stored.set(settings, value);
    }
    RegCloseKey(key);
    return settings;
}

bool writeSaverSettings(const Program &program, const SaverSettings &settings)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, saverSettingsKey(program).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    for (const StoredValue &stored : kValues)
        if (keptFor(stored, program))
            written = written && writeDword(key, stored.name, stored.get(settings));
    RegCloseKey(key);
    return written;
}
