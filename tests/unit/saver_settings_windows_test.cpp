// The screen saver's settings in the real registry (Wine's, in the tests): written and read
// back, and the defaults for what is missing, of another type or out of range. Each test has
// a program name of its own, and removes its key.
#include "shell/windows/saver_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

Scene *noScene(int)
{
    return nullptr;
}

class SaverSettingsTest : public ::testing::Test {
protected:
    SaverSettingsTest()
    {
        name = std::string("settings-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        withGlow = {name.c_str(), "", noScene, true};
        withoutGlow = {name.c_str(), "", noScene, false};
        RegDeleteTreeA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str());
    }
    ~SaverSettingsTest() override { RegDeleteTreeA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str()); }

    // Writes a value as any program might have left it.
    void store(const char *value, DWORD type, const void *data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str(), 0, nullptr, 0,
                                  KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, value, 0, type, static_cast<const BYTE *>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void storeDword(const char *value, DWORD number) { store(value, REG_DWORD, &number, sizeof number); }

    static void expectDefaults(const SaverSettings &settings)
    {
        EXPECT_EQ(settings.start.layout, 0);
        EXPECT_TRUE(settings.start.mirror);
        EXPECT_FALSE(settings.start.glow);
        EXPECT_TRUE(settings.start.light);
        EXPECT_EQ(settings.start.speed, 1.0);
        EXPECT_EQ(settings.cadence.frameRate, 0);
        EXPECT_EQ(settings.cadence.onBattery, OnBattery::slower);
    }

    std::string name;
    Program withGlow{}, withoutGlow{};
};

TEST_F(SaverSettingsTest, NothingStoredGivesTheDefaults)
{
    expectDefaults(readSaverSettings(withGlow));
    EXPECT_EQ(saverSettingsKey(withGlow), "Software\\discs-clouds\\" + name);
}

TEST_F(SaverSettingsTest, WhatIsWrittenIsReadBackAsDwords)
{
    for (const SaverSettings written :
         {SaverSettings{StartState{7, false, true, false}, Cadence{30, OnBattery::pause}},
          SaverSettings{StartState{1, true, false, true}, Cadence{1000, OnBattery::same}},
          SaverSettings{StartState{0, true, true, false}, Cadence{0, OnBattery::slower}}}) {
        ASSERT_TRUE(writeSaverSettings(withGlow, written));
        const SaverSettings read = readSaverSettings(withGlow);
        EXPECT_EQ(read.start.layout, written.start.layout);
        EXPECT_EQ(read.start.mirror, written.start.mirror);
        EXPECT_EQ(read.start.glow, written.start.glow);
        EXPECT_EQ(read.start.light, written.start.light);
        EXPECT_EQ(read.cadence.frameRate, written.cadence.frameRate);
        EXPECT_EQ(read.cadence.onBattery, written.cadence.onBattery);
    }
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str(), "Layout",
                           RRF_RT_ANY, &type, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 0u);
}

TEST_F(SaverSettingsTest, TheSpeedIsKeptInHundredthsFromATenthToFour)
{
    for (const double speed : {0.1, 0.25, 1.0, 1.5, 4.0}) {
        SaverSettings written;
        written.start.speed = speed;
        ASSERT_TRUE(writeSaverSettings(withGlow, written));
        EXPECT_EQ(readSaverSettings(withGlow).start.speed, speed);
    }
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str(), "Speed",
                           RRF_RT_ANY, &type, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 400u);
    for (const DWORD outside : {0u, 9u, 401u, 0xFFFFFFFFu}) {
        storeDword("Speed", outside);
        EXPECT_EQ(readSaverSettings(withGlow).start.speed, 1.0) << outside;
    }
}

TEST_F(SaverSettingsTest, ValuesOutOfRangeOrOfAnotherTypeAreTheDefaults)
{
    storeDword("Layout", 8);
    storeDword("Mirror", 2);
    storeDword("Glow", 0xFFFFFFFF);
    storeDword("Light", 3);
    storeDword("FrameRate", 1001);
    storeDword("OnBattery", 3);
    expectDefaults(readSaverSettings(withGlow));

    store("Layout", REG_SZ, "3", 2);
    const unsigned long long wide = 1;
    store("Mirror", REG_QWORD, &wide, sizeof wide);
    store("Glow", REG_BINARY, "\x01", 1);
    store("Light", REG_SZ, "0", 2);
    store("FrameRate", REG_SZ, "30", 3);
    store("OnBattery", REG_BINARY, "\x01", 1);
    expectDefaults(readSaverSettings(withGlow));
}

TEST_F(SaverSettingsTest, AProgramWithoutTheGlowToggleNeitherReadsNorWritesTheGlow)
{
    storeDword("Glow", 1);
    EXPECT_TRUE(readSaverSettings(withGlow).start.glow);
    EXPECT_FALSE(readSaverSettings(withoutGlow).start.glow);

    RegDeleteTreeA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str());
    ASSERT_TRUE(writeSaverSettings(withoutGlow, SaverSettings{StartState{2, false, true}, {}}));
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, saverSettingsKey(withGlow).c_str(), "Glow", RRF_RT_ANY,
                           &type, &value, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(readSaverSettings(withoutGlow).start.layout, 2);
}

} // namespace
