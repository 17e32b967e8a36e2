// What discs carries: its own image and nothing of clouds'.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Compares the image embedded in discs byte for byte with its source file, then checks that
// another type, another name and null handles find nothing.
std::vector<unsigned char> fileBytes(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DiscsResources, HoldTheDiscMaskByNameAndTypeAndNothingElse)
{
    HRSRC mask = FindResourceA(nullptr, "JPEG_DISCS_MASK", RT_RCDATA);
    ASSERT_NE(mask, nullptr);
    const auto *bytes = static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, mask)));
    // SizeofResource gives the length because the locked pointer carries none of its own.
    const std::vector<unsigned char> embedded(bytes, bytes + SizeofResource(nullptr, mask));
    EXPECT_EQ(embedded, fileBytes(SOURCE_DIR "/resources/discs_mask.jpg"));

    EXPECT_EQ(FindResourceA(nullptr, "jpeg_discs_mask", RT_RCDATA), mask) << "names ignore case";
    // The name is right but type 3 is not RT_RCDATA, which is 10, so the lookup must fail on the
    // type alone.
    EXPECT_EQ(FindResourceA(nullptr, "JPEG_DISCS_MASK", MAKEINTRESOURCEA(3)), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, "JPEG_CLOUDS", RT_RCDATA), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
}

} // namespace
