// The screen saver's settings in the registry.
#include "saver_settings.h"

#include <windows.h>

namespace {

// The DWORD of that name under the open key, when there is one and it is at most most.
bool readDword(HKEY key, const char *name, DWORD most, DWORD &value)
{
    // Going in, size is the room in read; coming out, it is the number of bytes stored. A longer
    // value makes the query itself fail, and a shorter one is caught by the size check.
    DWORD type = 0, read = 0, size = sizeof read;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&read), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof read || read > most)
        return false;
    // Reached only after every check has passed, so on false the caller's value is as it was.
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
    // A program that has stored nothing yet has no key, and gets the defaults of SaverSettings.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey(program).c_str(), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return settings;
    DWORD value = 0;
    // Each value stands alone: a stored 8 exceeds 7 and leaves layout at 0, while the values after
    // it are still read.
    if (readDword(key, "Layout", 7, value))
        settings.layout = static_cast<int>(value);
    if (readDword(key, "Mirror", 1, value))
        settings.mirror = value == 1;
    if (program.hasGlowToggle && readDword(key, "Glow", 1, value))
        settings.glow = value == 1;
    if (readDword(key, "Light", 1, value))
        settings.light = value == 1;
    RegCloseKey(key);
    return settings;
}

bool writeSaverSettings(const Program &program, const SaverSettings &settings)
{
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it, with the levels above it.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, saverSettingsKey(program).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The first write that fails stops the rest; values written before it stay in the registry.
    bool written = writeDword(key, "Layout", static_cast<DWORD>(settings.layout)) &&
                   writeDword(key, "Mirror", settings.mirror ? 1 : 0) &&
                   writeDword(key, "Light", settings.light ? 1 : 0);
    if (program.hasGlowToggle)
        written = written && writeDword(key, "Glow", settings.glow ? 1 : 0);
    RegCloseKey(key);
    return written;
}
