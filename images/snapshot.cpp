// The viewport read back from OpenGL and written as an 8-bit RGB PNG file, with its name,
// author and kind in text chunks. The file is written whole beside its place and then put
// there, where nothing of its name is: a write that fails leaves no file behind, and none is
// ever written over.
#include "snapshot.h"

#include "platform/files.h"

#include "draw/draw.h"
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What lives across a jump back from libpng: the file being written, the list of rows, and
// why the write failed.
struct SnapshotWrite {
    std::FILE *file;
    png_bytep *rows;
    char why[160];
};

// libpng's errors end the write; the reason is kept for the caller. A
// failed write of the library's stdio writer leaves the system's reason in errno.
[[noreturn]] void keepError(png_structp png, png_const_charp message)
{
    auto *write = static_cast<SnapshotWrite *>(png_get_error_ptr(png));
    std::snprintf(write->why, sizeof write->why, "%s", errno ? std::strerror(errno) : message);
    png_longjmp(png, 1);
}

PngWritten failedBecause(std::string &why, const char *reason)
{
    why = reason;
    return PngWritten::failed;
}

} // namespace

PngWritten writeViewportPng(const char *fileName, int width, int height, std::string &why)
{
    const std::size_t rowBytes = std::size_t(width) * 3;
    auto *pixels = static_cast<unsigned char *>(std::malloc(rowBytes * height));
    if (!pixels)
        return failedBecause(why, "out of memory");
    // Rows packed tightly, bottom row first as OpenGL reads them, from the default read
    // buffer: the back buffer, which holds the frame last drawn.
    draw::readFrame(width, height, pixels);

    volatile SnapshotWrite write{nullptr, nullptr, ""};
    auto *record = const_cast<SnapshotWrite *>(&write);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, record, keepError, nullptr);
    if (!png) {
        std::free(pixels);
        return failedBecause(why, "out of memory");
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::free(pixels);
        return failedBecause(why, "out of memory");
    }

    std::string partName;
    std::FILE *file = createFileBeside(fileName, partName, why);
    if (!file) {
        png_destroy_write_struct(&png, &info);
        std::free(pixels);
        return PngWritten::failed;
    }
    write.file = file;

    // libpng's errors jump back here: the half-written file goes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(write.file);
        std::remove(partName.c_str());
        std::free(write.rows);
        std::free(pixels);
        return failedBecause(why, record->why);
    }
    errno = 0;
    png_set_write_fn(png, file, nullptr, nullptr);  // libpng's own stdio writer
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    png_text text[3] = {};
    text[0].compression = PNG_TEXT_COMPRESSION_NONE;
    text[0].key = const_cast<png_charp>("Title");
    text[0].text = const_cast<png_charp>(fileName);
    text[1].compression = PNG_TEXT_COMPRESSION_NONE;
    text[1].key = const_cast<png_charp>("Author");
    text[1].text = const_cast<png_charp>("Mara Vellacott");
    text[2].compression = PNG_TEXT_COMPRESSION_zTXt;
    text[2].key = const_cast<png_charp>("Description");
    text[2].text = const_cast<png_charp>("Kaleidoscope Snapshot");
    png_set_text(png, info, text, 3);
    png_write_info(png, info);  // signature, IHDR, and the text chunks in that order

    // The top of the screen is the first row of the file.
    write.rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * height));
    if (!write.rows)
        png_error(png, "out of memory");
    for (int i = 0; i < height; ++i)
        write.rows[i] = pixels + std::size_t(height - 1 - i) * rowBytes;
    png_write_image(png, write.rows);
    png_write_end(png, info);  // the text went out with the header: IEND only

    png_destroy_write_struct(&png, &info);
    std::free(write.rows);
    std::free(pixels);
    // The last bytes reach the file only as it is closed: only a file closed whole takes the
    // snapshot's name.
    bool taken = false;
    if (std::fclose(file) != 0) {
        why = std::strerror(errno);
    } else if (placeFile(partName, fileName, taken, why)) {
        return PngWritten::whole;
    }
    std::remove(partName.c_str());
    return taken ? PngWritten::nameTaken : PngWritten::failed;
}
