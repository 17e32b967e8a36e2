// libFuzzer's target for the JPEG loader: every input is handed to loadResourceTexture as the
// bytes of a resource, in a real OpenGL context. The loader must answer true or false, print
// what libjpeg says, and never crash, read past the input or leak; AddressSanitizer watches.
//
// The input is the one resource of a table that takes the place of the program's for the run;
// everything else, the platform's resource look-up included, is the programs' own code.
#include "images/jpeg_texture.h"
#include "platform/resources.h"
#include "support/test_window.h"

#include <GL/gl.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

EmbeddedResource input{10, "FUZZ", nullptr, 0};

} // namespace

// Giants are left out: a few bytes can declare an image of 65500 × 65500 pixels, and
// decoding gigabytes of grey shows nothing about the loader but the machine's patience. The
// programs embed 256 × 64 and 1024 × 256.
constexpr unsigned long kMostSamples = 16u << 20;

bool giant(const std::uint8_t *data, std::size_t size)
{
    jpeg_decompress_struct header;
    JpegErrorTrap trap;
    header.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<JpegErrorTrap *>(info->err)->jumpBuffer, 1);
    };
    trap.pub.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&header);
    bool tooLarge = false;
    if (setjmp(trap.jumpBuffer) == 0) {
        jpeg_mem_src(&header, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&header, TRUE) == JPEG_HEADER_OK)
            tooLarge = static_cast<unsigned long>(header.image_width) * header.image_height *
                           header.num_components > kMostSamples;
    }
    jpeg_destroy_decompress(&header);
    return tooLarge;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static TestWindow window(64, 64);
    replaceResourceTable(&input, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (giant(data, size))
        return 0;
    // An exact copy on the heap, so that a read one byte past the input is seen.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    input.data = bytes.get();
    input.size = static_cast<DWORD>(size);

    ImageTexture texture{};
    const bool loaded = loadResourceTexture(texture, "FUZZ");
    if (texture.pixels)
        std::abort();  // the samples must be gone after any load
    if (loaded != (texture.textureId != 0))
        std::abort();  // a texture exactly when the load succeeds
    glDeleteTextures(1, &texture.textureId);  // the programs keep theirs; a million loads cannot
    return 0;
}
