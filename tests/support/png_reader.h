// A PNG reader of the tests' own, on zlib alone, independent of the libpng the programs write
// with: the chunks as they lie in the file, and the pixels of an 8-bit RGB image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcMatches;
};

struct PngFile {
    bool signature = false;                 // the eight signature bytes are there
    std::vector<PngChunk> chunks;           // in file order
    bool truncated = false;                 // the bytes ended inside a chunk

    const PngChunk *first(const std::string &type) const;
    std::vector<std::string> types() const;
};

PngFile readPng(const std::string &path);

// Inflates a zlib stream; empty on error.
std::vector<std::uint8_t> inflate(const std::uint8_t *data, std::size_t size);

// The RGB pixels of an 8-bit RGB, non-interlaced image, top row first, with the row filters
// undone; empty if the image is not one.
std::vector<std::uint8_t> decodeRgb(const PngFile &png, int &width, int &height);
