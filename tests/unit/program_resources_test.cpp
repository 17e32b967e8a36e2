// What a program carries: its own image and nothing of the other program's. Built once for
// each program, with OWN_NAME, OWN_FILE and OTHER_NAME naming its image and the other's.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ProgramResources, HoldTheProgramsImageByNameAndTypeAndNothingElse)
{
    HRSRC image = FindResourceA(nullptr, OWN_NAME, RT_RCDATA);
    ASSERT_NE(image, nullptr);
    const auto *bytes = static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, image)));
    const std::vector<unsigned char> embedded(bytes, bytes + SizeofResource(nullptr, image));
    EXPECT_EQ(embedded, fileBytes(SOURCE_DIR "/resources/" OWN_FILE));

    std::string lower = OWN_NAME;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindResourceA(nullptr, lower.c_str(), RT_RCDATA), image) << "names ignore case";
    EXPECT_EQ(FindResourceA(nullptr, OWN_NAME, MAKEINTRESOURCEA(3)), nullptr) << "another type";
    EXPECT_EQ(FindResourceA(nullptr, OTHER_NAME, RT_RCDATA), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
}

} // namespace
