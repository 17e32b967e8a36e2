// What a program carries: its own image and nothing of the other programs'. Built once for
// each program, with OWN_NAME and OWN_FILE naming its image and its file, and OTHER_NAMES
// the images of the other programs (none that is also its own).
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
    EXPECT_EQ(embedded, fileBytes(OWN_FILE));

    std::string lower = OWN_NAME;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(FindResourceA(nullptr, lower.c_str(), RT_RCDATA), image) << "names ignore case";
    EXPECT_EQ(FindResourceA(nullptr, OWN_NAME, MAKEINTRESOURCEA(3)), nullptr) << "another type";
    for (const char *other : std::vector<const char *>{OTHER_NAMES})
        EXPECT_EQ(FindResourceA(nullptr, other, RT_RCDATA), nullptr) << other;
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
}

std::vector<unsigned char> resource(LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(nullptr, name, type);
    if (!found)
        return {};
    const auto *bytes = static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, found)));
    return std::vector<unsigned char>(bytes, bytes + SizeofResource(nullptr, found));
}

unsigned little(const std::vector<unsigned char> &bytes, std::size_t at, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + i);
    return value;
}

TEST(ProgramResources, HoldTheIconAt32And16PixelsIn16ColoursAsAnIconGroup)
{
    const auto group = resource(MAKEINTRESOURCEA(1), RT_GROUP_ICON);
    ASSERT_EQ(group.size(), 6u + 2 * 14) << "a group header and two entries";
    EXPECT_EQ(little(group, 2, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(little(group, 4, 2), 2u);
    const unsigned sizes[2] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const std::size_t entry = 6 + 14 * i;
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(group[entry], sizes[i]);
        EXPECT_EQ(group[entry + 1], sizes[i]);
        EXPECT_EQ(group[entry + 2], 16u) << "16 colours";
        EXPECT_EQ(little(group, entry + 6, 2), 4u) << "4 bits a pixel";
        // The entry names an RT_ICON of the size it gives: a bitmap of twice the height (colours
        // and mask) at 4 bits a pixel with a palette of 16.
        const auto image = resource(MAKEINTRESOURCEA(int(little(group, entry + 12, 2))), RT_ICON);
        ASSERT_EQ(image.size(), little(group, entry + 8, 4));
        EXPECT_EQ(little(image, 0, 4), 40u);
        EXPECT_EQ(little(image, 4, 4), sizes[i]);
        EXPECT_EQ(little(image, 8, 4), 2 * sizes[i]);
        EXPECT_EQ(little(image, 14, 2), 4u);
        const unsigned colourRow = (sizes[i] / 2 + 3) / 4 * 4, maskRow = (sizes[i] / 8 + 3) / 4 * 4;
        EXPECT_EQ(image.size(), 40 + 16 * 4 + (colourRow + maskRow) * sizes[i]);
    }
}

TEST(ProgramResources, HoldStringOneReadingAuraScreenSaver)
{
    // Strings live in blocks of 16; string 1 is the second of block 1, each string its length
    // in UTF-16 units and the units.
    const auto block = resource(MAKEINTRESOURCEA(1), RT_STRING);
    ASSERT_FALSE(block.empty());
    std::size_t at = 0;
    std::vector<std::u16string> strings;
    while (at < block.size()) {
        const unsigned length = little(block, at, 2);
        std::u16string text;
        for (unsigned i = 0; i < length; ++i)
            text.push_back(static_cast<char16_t>(little(block, at + 2 + 2 * i, 2)));
        strings.push_back(text);
        at += 2 + 2 * length;
    }
    ASSERT_EQ(strings.size(), 16u);
    EXPECT_TRUE(strings[1] == u"AURA screen saver");
    for (int i = 0; i < 16; ++i) {
        if (i != 1) {
            EXPECT_TRUE(strings[i].empty()) << i;
        }
    }
}

} // namespace
