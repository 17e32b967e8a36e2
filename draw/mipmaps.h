// GLU's mipmaps in our own code: the chain of levels gluBuild2DMipmaps hands OpenGL for an
// image of bytes, for a backend that has no GLU (the web's).
#pragma once

#include <vector>

namespace draw {

struct MipmapLevel {
    int width;
    int height;
    std::vector<unsigned char> pixels;  // components per texel as given, rows tightly packed
};

// Level 0 is the image, scaled first to powers of two where its sides are not (GLU's choice
// of power: the largest not above the side, but 4·2^k for 3·2^k), by a box filter; each next
// level halves the one before by averaging, down to 1 × 1. Empty for an image of no pixels.
std::vector<MipmapLevel> mipmapChain(const unsigned char *pixels, int width, int height,
                                     int components);

} // namespace draw
