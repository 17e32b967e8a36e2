// Snapshots: the viewport read back from OpenGL and written as an 8-bit RGB PNG file, with
// its name, author and kind in text chunks.
#include "stage/kaleidoscope.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Snapshots of the whole run, failed ones included: numbers go on across window rebuilds.
int snapshotCounter = 0;

// The file and the list of rows live in memory that survives a jump back from libpng.
struct SnapshotFile {
    std::FILE *file;
    png_bytep *rows;
};

} // namespace

void Kaleidoscope::saveSnapshot()
{
    ++snapshotCounter;
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "snap_%03d_x_%03d_%d.png", width, height,
                  snapshotCounter);

    // A viewport of no area has no picture to save.
    if (width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = std::size_t(width) * 3;
    auto *pixels = static_cast<unsigned char *>(std::malloc(rowBytes * height));
    if (!pixels)
        return;
    // Rows packed tightly, bottom row first as OpenGL reads them, from the default read
    // buffer: the back buffer, which holds the frame last drawn.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        std::free(pixels);
        return;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::free(pixels);
        return;
    }

    // libpng's default handlers print what went wrong and jump back here. A file half written
    // stays where it is.
    volatile SnapshotFile open{nullptr, nullptr};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (open.file)
            std::fclose(open.file);
        std::free(open.rows);
        std::free(pixels);
        return;
    }

    open.file = std::fopen(fileName, "wb");
    if (!open.file) {
        png_destroy_write_struct(&png, &info);
        std::free(pixels);
        return;
    }
    png_set_write_fn(png, open.file, nullptr, nullptr);  // libpng's own stdio writer
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    png_text text[3] = {};
    text[0].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<png_charp>("Title");
    text[0].text = fileName;
    text[1].compression = PNG_TEXT_COMPRESSION_NONE;
    text[1].key = const_cast<png_charp>("Author");
    text[1].text = const_cast<png_charp>("Mara Vellacott");
    text[2].compression = PNG_TEXT_COMPRESSION_zTXt;
    text[2].key = const_cast<png_charp>("Description");
    text[2].text = const_cast<png_charp>("Kaleidoscope Snapshot");
    png_set_text(png, info, text, 3);
    png_write_info(png, info);  // signature, IHDR, and the text chunks in that order

    // The top of the screen is the first row of the file.
    open.rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * height));
    if (!open.rows)
        png_error(png, "no memory for the list of rows");
    for (int i = 0; i < height; ++i)
        open.rows[i] = pixels + std::size_t(height - 1 - i) * rowBytes;
    png_write_image(png, open.rows);
    png_write_end(png, info);  // the text went out with the header: IEND only

    png_destroy_write_struct(&png, &info);
    std::fclose(open.file);
    std::free(open.rows);
    std::free(pixels);
}
