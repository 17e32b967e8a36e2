// Turning an embedded JPEG into a mipmapped OpenGL texture: greyscale images become alpha
// masks, colour images RGB textures. The compressed bytes are decoded where they lie in the
// program's resources, through a source manager of our own: no file, no copy.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

// A decoded image and the texture made from it. Zero-filled before a load.
struct ImageTexture {
    unsigned char *pixels;  // top row first, rows packed tightly; only between decode and upload
    int bitsPerPixel;       // 8 greyscale, 24 colour
    int width;              // pixels
    int height;
    unsigned int textureId; // 0 until a texture is made
};

// The compressed stream: a byte range of the program's resources, not owned.
struct MemoryBlock {
    unsigned int size;          // bytes
    const unsigned char *data;
};

// The decompressor's source manager: libjpeg's own fields first, so the library can use it
// as one, then the block it reads.
struct MemorySource {
    jpeg_source_mgr pub;
    MemoryBlock *block;
};

// libjpeg's error manager and the jump buffer its error exit returns through.
struct JpegErrorTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jumpBuffer;
};

// Decodes the RCDATA resource of that name and makes the texture from it; needs a current
// OpenGL context. False when the resource is missing or empty, or the stream cannot be
// decoded; the record then keeps textureId 0 and no pixels.
bool loadResourceTexture(ImageTexture &texture, const char *resourceName);
// Makes the mipmapped texture from the record's pixels and frees them. Always true.
bool uploadTexture(ImageTexture &texture);
// Makes block the decompressor's input.
void setMemorySource(j_decompress_ptr decompressor, MemoryBlock *block);
// The error exit of a JpegErrorTrap: prints the library's message and jumps back.
[[noreturn]] void trapErrorExit(j_common_ptr decompressor);
