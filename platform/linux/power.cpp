// The power supply, as Linux lists it in sysfs: one folder per supply in
// /sys/class/power_supply, each with its type and, for a charger, whether it is online.
// $KALEIDOSCOPE_POWER_SUPPLY names another folder to read instead (the tests' stand-in).
#include "platform/win32.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char *kPowerSupplies = "/sys/class/power_supply";
constexpr BYTE kLineOffline = 0, kLineOnline = 1, kLineUnknown = 255;

// The first line of a supply's file, without its newline; empty where there is none.
std::string readLine(const std::string &supply, const char *name)
{
    std::ifstream file(supply + "/" + name);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

BOOL GetSystemPowerStatus(SYSTEM_POWER_STATUS *status)
{
    if (!status)
        return FALSE;
    *status = SYSTEM_POWER_STATUS{kLineUnknown, 255, 255, 255, 0xFFFFFFFF, 0xFFFFFFFF};
    const char *folder = std::getenv("KALEIDOSCOPE_POWER_SUPPLY");
    const std::string root = folder && *folder ? folder : kPowerSupplies;
    DIR *supplies = opendir(root.c_str());
    if (!supplies)
        return TRUE;  // no supplies listed: the system cannot tell
    bool charger = false, chargerOnline = false, battery = false, discharging = false;
    while (const dirent *entry = readdir(supplies)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string supply = root + "/" + entry->d_name;
        const std::string type = readLine(supply, "type");
        if (type == "Mains" || type.compare(0, 3, "USB") == 0) {
            charger = true;
            chargerOnline = chargerOnline || readLine(supply, "online") == "1";
        } else if (type == "Battery" && readLine(supply, "scope") != "Device" &&
                   readLine(supply, "present") != "0") {
            // A battery of the machine's own, not a mouse's or a headset's.
            battery = true;
            discharging = discharging || readLine(supply, "status") == "Discharging";
        }
    }
    closedir(supplies);
    if (chargerOnline)
        status->ACLineStatus = kLineOnline;
    else if (battery && (charger || discharging))
        status->ACLineStatus = kLineOffline;
    // Else unknown: no battery of the machine's own (a desktop), or a battery that is not
    // discharging with no charger listed.
    return TRUE;
}
