// GLU's mipmap chain (mipmaps.h): the scaling to powers of two and the halvings.
#include "draw/mipmaps.h"

#include <algorithm>
#include <cstddef>

namespace draw {

namespace {

// GLU's power of two for a side: the largest not above it, but 4 for 3 (and 4·2^k for 3·2^k).
int nearestPower(int value)
{
    int power = 1;
    for (;;) {
        if (value <= 1)
            return power;
        if (value == 3)
            return power * 4;
        value >>= 1;
        power *= 2;
    }
}

// A box filter from one size to another: each new texel the mean of the source area it
// covers, partly covered texels weighed by how much of them it covers.
std::vector<unsigned char> rescaled(const std::vector<unsigned char> &image, int width,
                                    int height, int components, int newWidth, int newHeight)
{
    std::vector<unsigned char> out(std::size_t(newWidth) * newHeight * components);
    const double sx = double(width) / newWidth, sy = double(height) / newHeight;
    std::vector<double> sum(components);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            std::fill(sum.begin(), sum.end(), 0.0);
            double area = 0.0;
            const double y0 = y * sy, y1 = y0 + sy, x0 = x * sx, x1 = x0 + sx;
            for (int j = int(y0); j < height && j < y1; ++j) {
                const double h = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
                for (int i = int(x0); i < width && i < x1; ++i) {
                    const double w = (std::min<double>(i + 1, x1) - std::max<double>(i, x0)) * h;
                    for (int c = 0; c < components; ++c)
                        sum[c] += w * image[(std::size_t(j) * width + i) * components + c];
                    area += w;
                }
            }
            for (int c = 0; c < components; ++c)
                out[(std::size_t(y) * newWidth + x) * components + c] =
                    static_cast<unsigned char>(sum[c] / area + 0.5);
        }
    return out;
}

// One halving: each texel the rounded mean of the two or four it covers (two where one side
// is down to a single texel already).
MipmapLevel halved(const MipmapLevel &level, int components)
{
    MipmapLevel out{std::max(level.width / 2, 1), std::max(level.height / 2, 1), {}};
    out.pixels.resize(std::size_t(out.width) * out.height * components);
    const int dx = level.width > 1 ? 1 : 0, dy = level.height > 1 ? 1 : 0;
    const int count = (dx + 1) * (dy + 1);
    auto at = [&](int x, int y, int c) {
        return int(level.pixels[(std::size_t(y) * level.width + x) * components + c]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < components; ++c) {
                const int sx = x * (dx + 1), sy = y * (dy + 1);
                int sum = at(sx, sy, c);
                if (dx)
                    sum += at(sx + 1, sy, c);
                if (dy)
                    sum += at(sx, sy + 1, c);
                if (dx && dy)
                    sum += at(sx + 1, sy + 1, c);
                out.pixels[(std::size_t(y) * out.width + x) * components + c] =
                    static_cast<unsigned char>((sum + count / 2) / count);
            }
    return out;
}

} // namespace

std::vector<MipmapLevel> mipmapChain(const unsigned char *pixels, int width, int height,
                                     int components)
{
    std::vector<MipmapLevel> chain;
    if (!pixels || width < 1 || height < 1 || components < 1)
        return chain;
    std::vector<unsigned char> image(pixels, pixels + std::size_t(width) * height * components);
    const int levelWidth = nearestPower(width), levelHeight = nearestPower(height);
    if (levelWidth != width || levelHeight != height)
        image = rescaled(image, width, height, components, levelWidth, levelHeight);
    chain.push_back({levelWidth, levelHeight, std::move(image)});
    while (chain.back().width > 1 || chain.back().height > 1)
        chain.push_back(halved(chain.back(), components));
    return chain;
}

} // namespace draw
