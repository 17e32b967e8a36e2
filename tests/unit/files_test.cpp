// Files put in place whole and never over another: the platform's step that every snapshot
// ends with, on Linux and (under Wine) on Windows.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts from a fresh folder holding one source file, "new", and asks placeFile to move
// it to a name that is free, in use or inside a folder that does not exist. The two outputs tell
// the failures apart: taken is true only when the target name is in use, while why must hold a
// reason after either failure. A failed move must also leave the source with its text.
std::string contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void write(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class PlacingFiles : public testing::Test {
protected:
    PlacingFiles()
    {
        // The steady clock's count keeps the folders of different tests apart, so the target names
        // start out free.
        folder = fs::temp_directory_path() /
                 ("placing-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(folder);
        write(folder / "new", "the new file");
    }
    ~PlacingFiles() override { fs::remove_all(folder); }

    // placeFile from "new" to the name given; whether it was placed, and taken and why.
    bool place(const std::string &name, bool &taken, std::string &why)
    {
        return placeFile((folder / "new").string(), (folder / name).string(), taken, why);
    }

    fs::path folder;
};

TEST_F(PlacingFiles, WhereNothingHasTheNameTheFileGoesThereWhole)
{
    // Starts as true, so the check below shows that placeFile clears it on success.
    bool taken = true;
    std::string why;
    ASSERT_TRUE(place("snap.png", taken, why)) << why;
    EXPECT_FALSE(taken);
    EXPECT_EQ(contents(folder / "snap.png"), "the new file");
    EXPECT_FALSE(fs::exists(folder / "new")) << "one file, under its new name alone";
    EXPECT_TRUE(nameTaken((folder / "snap.png").string()));
    EXPECT_FALSE(nameTaken((folder / "new").string()));
}

TEST_F(PlacingFiles, WhereSomethingHasTheNameBothAreLeftAsTheyWere)
{
    write(folder / "a file", "an earlier run's picture");
    fs::create_directory(folder / "a folder");
    for (const char *name : {"a file", "a folder"}) {
        SCOPED_TRACE(name);
        // Starts as false in each round, so a true afterwards can only come from placeFile.
        bool taken = false;
        std::string why;
        EXPECT_TRUE(nameTaken((folder / name).string()));
        EXPECT_FALSE(place(name, taken, why));
        EXPECT_TRUE(taken);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(contents(folder / "new"), "the new file");
    }
    EXPECT_EQ(contents(folder / "a file"), "an earlier run's picture");
    EXPECT_TRUE(fs::is_directory(folder / "a folder"));
}

TEST_F(PlacingFiles, AFolderThatIsNotThereIsAFailureOfAnotherKind)
{
    bool taken = true;
    std::string why;
    // Nothing has this name, since its parent folder is absent, so taken must turn false although
    // the move fails.
    EXPECT_FALSE(place("missing/snap.png", taken, why));
    EXPECT_FALSE(taken);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(contents(folder / "new"), "the new file");
}

} // namespace
