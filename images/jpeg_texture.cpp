// The JPEG resource loader: libjpeg reading straight from the resource bytes, the texture
// upload, and the source and error managers they need.
#include "jpeg_texture.h"

#include "platform/app_instance.h"
#include "platform/resources.h"

#include <jerror.h>

#include "draw/draw.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The whole stream is in memory from the start, so the decoder comes here only when it has
// used up the block: the stream is cut short. Like a file that ends early, it gets a warning
// and an end-of-image marker, and the rows not yet decoded stay grey; the decoder never reads
// past the block.
boolean fillInputBuffer(j_decompress_ptr decompressor)
{
    static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
    WARNMS(decompressor, JWRN_JPEG_EOF);
    decompressor->src->next_input_byte = endOfImage;
    decompressor->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

// Passes over metadata segments without reading them; never beyond the end of the block.
void skipInputData(j_decompress_ptr decompressor, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr *source = decompressor->src;
    const std::size_t skip =
        static_cast<std::size_t>(count) < source->bytes_in_buffer ? count : source->bytes_in_buffer;
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

} // namespace

void setMemorySource(j_decompress_ptr decompressor, MemoryBlock *block)
{
    if (!decompressor->src) {
        decompressor->src = static_cast<jpeg_source_mgr *>((*decompressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(MemorySource)));
    }
    auto *source = reinterpret_cast<MemorySource *>(decompressor->src);
    source->pub.init_source = initSource;
    source->pub.fill_input_buffer = fillInputBuffer;
    source->pub.skip_input_data = skipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = termSource;
    source->block = block;
    source->pub.next_input_byte = block->data;
    source->pub.bytes_in_buffer = block->size;
}

void trapErrorExit(j_common_ptr decompressor)
{
    (*decompressor->err->output_message)(decompressor);
    auto *trap = reinterpret_cast<JpegErrorTrap *>(decompressor->err);
    std::longjmp(trap->jumpBuffer, 1);
}

// Only plain records live in this frame: a longjmp back into it skips no destructor.
bool loadResourceTexture(ImageTexture &texture, const char *resourceName)
{
    jpeg_decompress_struct decompressor;
    decompressor.mem = nullptr;  // so that tearing down a decompressor never made is harmless
    JpegErrorTrap trap;
    decompressor.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = trapErrorExit;
    // Changed after setjmp and read after the jump back, so kept out of registers.
    MemoryBlock *volatile block = nullptr;

    if (setjmp(trap.jumpBuffer)) {
        jpeg_destroy_decompress(&decompressor);
        delete block;
        std::free(texture.pixels);
        texture.pixels = nullptr;
        return false;
    }

    jpeg_CreateDecompress(&decompressor, JPEG_LIB_VERSION, sizeof decompressor);

    HRSRC resource = FindResourceA(appInstance, resourceName, RT_RCDATA);
    const DWORD size = SizeofResource(appInstance, resource);
    HGLOBAL loaded = resource && size ? LoadResource(appInstance, resource) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }

    block = new (std::nothrow) MemoryBlock{size, static_cast<const unsigned char *>(bytes)};
    if (!block) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    setMemorySource(&decompressor, block);

    // An image is required: a stream of tables only is a decoding error. The source never
    // suspends, so neither call's result needs a look.
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);

    texture.width = static_cast<int>(decompressor.output_width);
    texture.height = static_cast<int>(decompressor.output_height);
    texture.bitsPerPixel = decompressor.output_components * 8;
    const std::size_t rowLength =
        std::size_t(decompressor.output_components) * decompressor.output_width;

    // GLU rescales an image whose sides are not powers of two, and in doing so reads up to a
    // row and a pixel past the image's end. That much of zeros follows the samples, so it
    // never reads outside the buffer, and what it reads there is always the same.
    const std::size_t padding = rowLength + decompressor.output_components;
    texture.pixels = static_cast<unsigned char *>(std::calloc(rowLength * texture.height + padding, 1));
    if (!texture.pixels) {
        jpeg_destroy_decompress(&decompressor);
        delete block;
        return false;
    }

    JSAMPARRAY row = (*decompressor.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&decompressor), JPOOL_IMAGE,
        static_cast<JDIMENSION>(rowLength), 1);
    std::size_t rowsCopied = 0;
    while (decompressor.output_scanline < decompressor.output_height) {
        jpeg_read_scanlines(&decompressor, row, 1);
        std::memcpy(texture.pixels + rowsCopied * rowLength, row[0], rowLength);
        ++rowsCopied;
    }

    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    delete block;
    return uploadTexture(texture);
}

bool uploadTexture(ImageTexture &texture)
{
    texture.textureId = draw::makeTexture();
    draw::bindTexture(texture.textureId);

    const draw::Texels format = texture.bitsPerPixel == 24 ? draw::Texels::Rgb : draw::Texels::Alpha;
    draw::filterMipmapped();
    // The rows are packed tightly, as the decoder gives them.
    draw::mipmappedImage(format, texture.width, texture.height, texture.pixels);

    // The image is a mask: the sprite's colour from the current colour, its alpha multiplied
    // by the image.
    draw::textureModulates();
    draw::wrap(draw::Wrap::Repeat);

    std::free(texture.pixels);
    texture.pixels = nullptr;
    return true;
}
