// The power supply as Linux lists it, read from folders that stand in for
// /sys/class/power_supply.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A supply's folder: each file's first line.
using Supply = std::map<std::string, std::string>;

struct Case {
    const char *what;
    std::map<std::string, Supply> supplies;
    // 1 is mains, 0 is battery and 255 is unknown, as Win32 defines the field.
    BYTE line;  // ACLineStatus
};

// Writes the supplies out as folders under a temporary root, points the environment variable at it
// for one GetSystemPowerStatus call, then removes both, so no case sees another's files.
BYTE lineWith(const std::map<std::string, Supply> &supplies)
{
    const fs::path root = fs::path(testing::TempDir()) / "power_supply";
    fs::remove_all(root);
    // The root is made even for an empty map, so that case reads an empty folder and not a missing
    // one, which has its own test below.
    fs::create_directories(root);
    for (const auto &[name, files] : supplies) {
        fs::create_directories(root / name);
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before the status is read.
        for (const auto &[file, text] : files)
            std::ofstream(root / name / file) << text << "\n";
    }
    setenv("KALEIDOSCOPE_POWER_SUPPLY", root.c_str(), 1);
    SYSTEM_POWER_STATUS status{};
    const BOOL answered = GetSystemPowerStatus(&status);
    unsetenv("KALEIDOSCOPE_POWER_SUPPLY");
    fs::remove_all(root);
    EXPECT_TRUE(answered);
    return status.ACLineStatus;
}

} // namespace

TEST(PowerSupply, MainsOnlineOfflineOrUnknownFromTheSuppliesListed)
{
    const Supply mainsOn{{"type", "Mains"}, {"online", "1"}};
    const Supply mainsOff{{"type", "Mains"}, {"online", "0"}};
    const Supply discharging{{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}};
    const Supply full{{"type", "Battery"}, {"status", "Full"}};
    const Supply mouse{{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}};
    // Together the rows set an order: one online charger outweighs an offline one and a
    // discharging battery. An offline charger gives 0 only beside a battery not marked absent:
    // "Full" with no present file gives 0, present 0 gives 255.
    const Case cases[] = {
        {"a laptop on mains", {{"AC", mainsOn}, {"BAT0", full}}, 1},
        {"a laptop on battery", {{"AC", mainsOff}, {"BAT0", discharging}}, 0},
        {"a charger offline, the battery not yet saying so", {{"AC", mainsOff}, {"BAT0", full}}, 0},
        {"a USB-C charger online", {{"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}},
                                    {"AC", mainsOff}, {"BAT0", discharging}}, 1},
        {"a battery discharging, no charger listed", {{"BAT1", discharging}}, 0},
        {"a desktop: no supply", {}, 255},
        {"a desktop with a wireless mouse", {{"hidpp_battery_0", mouse}}, 255},
        {"a battery taken out", {{"AC", mainsOff}, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}}, 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineWith(c.supplies), c.line) << c.what;
}

TEST(PowerSupply, AFolderThatIsNotThereIsASystemThatCannotTell)
{
    setenv("KALEIDOSCOPE_POWER_SUPPLY", "/nonexistent/power_supply", 1);
    SYSTEM_POWER_STATUS status{};
    EXPECT_TRUE(GetSystemPowerStatus(&status));
    // The struct started zeroed, so 255 must have been written by the call.
    EXPECT_EQ(status.ACLineStatus, 255);
    unsetenv("KALEIDOSCOPE_POWER_SUPPLY");
    EXPECT_FALSE(GetSystemPowerStatus(nullptr));
}
