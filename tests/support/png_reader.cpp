#include "png_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t bigEndian(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

} // namespace

const PngChunk *PngFile::first(const std::string &type) const
{
    for (const PngChunk &chunk : chunks)
        if (chunk.type == type)
            return &chunk;
    return nullptr;
}

std::vector<std::string> PngFile::types() const
{
    std::vector<std::string> out;
    for (const PngChunk &chunk : chunks)
        out.push_back(chunk.type);
    return out;
}

PngFile readPng(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PngFile png;
    png.signature = bytes.size() >= 8 && std::equal(signature, signature + 8, bytes.begin());
    std::size_t at = 8;
    while (png.signature && at < bytes.size()) {
        if (at + 12 > bytes.size()) {
            png.truncated = true;
            break;
        }
        const std::uint32_t length = bigEndian(&bytes[at]);
        if (at + 12 + length > bytes.size()) {
            png.truncated = true;
            break;
        }
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char *>(&bytes[at + 4]), 4);
        chunk.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        const uLong crc = crc32(0, &bytes[at + 4], 4 + length);
        chunk.crcMatches = crc == bigEndian(&bytes[at + 8 + length]);
        png.chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return png;
}

std::vector<std::uint8_t> inflate(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::uint8_t> out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return out;
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::uint8_t buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        out.clear();
    return out;
}

std::vector<std::uint8_t> decodeRgb(const PngFile &png, int &width, int &height)
{
    const PngChunk *header = png.first("IHDR");
    if (!header || header->data.size() != 13)
        return {};
    width = static_cast<int>(bigEndian(&header->data[0]));
    height = static_cast<int>(bigEndian(&header->data[4]));
    if (header->data[8] != 8 || header->data[9] != 2 || header->data[12] != 0)
        return {};
    std::vector<std::uint8_t> compressed;
    for (const PngChunk &chunk : png.chunks)
        if (chunk.type == "IDAT")
            compressed.insert(compressed.end(), chunk.data.begin(), chunk.data.end());
    const std::vector<std::uint8_t> filtered = inflate(compressed.data(), compressed.size());
    const std::size_t stride = std::size_t(width) * 3;
    if (filtered.size() != (stride + 1) * height)
        return {};
    std::vector<std::uint8_t> rgb(stride * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t filter = filtered[y * (stride + 1)];
        const std::uint8_t *in = &filtered[y * (stride + 1) + 1];
        std::uint8_t *row = &rgb[y * stride];
        const std::uint8_t *above = y > 0 ? &rgb[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= 3 ? row[i - 3] : 0, up = above ? above[i] : 0,
                      upLeft = above && i >= 3 ? above[i - 3] : 0;
            int predictor = 0;
            switch (filter) {
            case 0: predictor = 0; break;
            case 1: predictor = left; break;
            case 2: predictor = up; break;
            case 3: predictor = (left + up) / 2; break;
            case 4: predictor = paeth(left, up, upLeft); break;
            default: return {};
            }
            row[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
    }
    return rgb;
}
