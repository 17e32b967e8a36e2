// The JPEG resource loader: real images, odd and damaged streams, the texture OpenGL keeps,
// and a source manager that never reads past its block.
#include "images/jpeg_texture.h"
#include "platform/resources.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

namespace {

// The resource's bytes decoded by libjpeg on its own, with the library's memory source: what
// the texture must hold. Greyscale stays one component, colour comes out RGB.
std::vector<unsigned char> decodedIndependently(const char *name, int &width, int &height,
                                                int &components)
{
    HRSRC resource = FindResourceA(nullptr, name, RT_RCDATA);
    const auto *bytes = static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, resource)));
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, SizeofResource(nullptr, resource));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    width = cinfo.output_width;
    height = cinfo.output_height;
    components = cinfo.output_components;
    std::vector<unsigned char> samples(std::size_t(width) * height * components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &samples[std::size_t(cinfo.output_scanline) * width * components];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return samples;
}

// Level 0 of the bound texture, rows packed tightly.
std::vector<unsigned char> textureImage(GLenum format, int width, int height, int components)
{
    std::vector<unsigned char> texels(std::size_t(width) * height * components);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

GLint textureParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelParameter(int level, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

class JpegTexture : public ::testing::Test {
protected:
    TestWindow window{64, 64};
    ImageTexture texture{};
};

struct RealImage {
    const char *name;
    int width, height;
};

// The cases print as their resource's name (and never as raw bytes, padding included).
template <class Case>
void printCase(const Case &c, std::ostream *out)
{
    *out << c.name;
}
void PrintTo(const RealImage &c, std::ostream *out) { printCase(c, out); }

class RealImages : public JpegTexture, public ::testing::WithParamInterface<RealImage> {};

TEST_P(RealImages, BecomeMipmappedRepeatingAlphaTexturesWithTheTopRowAtT0)
{
    const RealImage image = GetParam();
    ASSERT_TRUE(loadResourceTexture(texture, image.name));
    EXPECT_EQ(texture.width, image.width);
    EXPECT_EQ(texture.height, image.height);
    EXPECT_EQ(texture.bitsPerPixel, 8);
    EXPECT_EQ(texture.pixels, nullptr);
    ASSERT_NE(texture.textureId, 0u);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture.textureId) << "the new texture stays bound";
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);

    // Every level down to 1 × 1, each half the one before.
    int level = 0, width = image.width, height = image.height;
    for (;; ++level) {
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), width) << "level " << level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), height) << "level " << level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA) << "level " << level;
        if (width == 1 && height == 1)
            break;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }

    // Texture row 0 (t = 0) is the image's top row: the texels are the decoded image in order.
    int w, h, components;
    const auto expected = decodedIndependently(image.name, w, h, components);
    EXPECT_TRUE(textureImage(GL_ALPHA, w, h, 1) == expected);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the unpack alignment is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Embedded, RealImages,
                         ::testing::Values(RealImage{"JPEG_DISCS_MASK", 256, 64},
                                           RealImage{"JPEG_CLOUDS", 1024, 256}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(JpegTexture, AColourImageBecomesAn24BitRgbTexture)
{
    ASSERT_TRUE(loadResourceTexture(texture, "JPEG_COLOUR"));
    EXPECT_EQ(texture.bitsPerPixel, 24);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    int w, h, components;
    const auto expected = decodedIndependently("JPEG_COLOUR", w, h, components);
    ASSERT_EQ(components, 3);
    EXPECT_TRUE(textureImage(GL_RGB, w, h, 3) == expected);
}

TEST_F(JpegTexture, RowsThatAreNoMultipleOfFourBytesComeOutRight)
{
    ASSERT_TRUE(loadResourceTexture(texture, "JPEG_NARROW"));  // 2 × 16, rows of 2 bytes
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 16);
    int w, h, components;
    const auto expected = decodedIndependently("JPEG_NARROW", w, h, components);
    EXPECT_TRUE(textureImage(GL_ALPHA, w, h, 1) == expected);
}

// Images whose sides are not powers of two: GLU rescales them, and reads past the end of the
// samples as it does; the loader's buffer holds that much more (run under valgrind too, where
// a read past the buffer fails the test).
struct RescaledImage {
    const char *name;
    int width, height, bitsPerPixel;
};

void PrintTo(const RescaledImage &c, std::ostream *out) { printCase(c, out); }

class RescaledImages : public JpegTexture, public ::testing::WithParamInterface<RescaledImage> {};

TEST_P(RescaledImages, LoadIntoAPowerOfTwoTextureWithAFullChain)
{
    const RescaledImage image = GetParam();
    ASSERT_TRUE(loadResourceTexture(texture, image.name));
    EXPECT_EQ(texture.width, image.width);
    EXPECT_EQ(texture.height, image.height);
    EXPECT_EQ(texture.bitsPerPixel, image.bitsPerPixel);
    EXPECT_EQ(texture.pixels, nullptr);
    const GLint width = levelParameter(0, GL_TEXTURE_WIDTH), height = levelParameter(0, GL_TEXTURE_HEIGHT);
    EXPECT_EQ(width & (width - 1), 0) << width;
    EXPECT_EQ(height & (height - 1), 0) << height;
    EXPECT_GT(width * height, 0);
}

INSTANTIATE_TEST_SUITE_P(NotPowersOfTwo, RescaledImages,
                         ::testing::Values(RescaledImage{"JPEG_TALL_COLOUR", 16, 40, 24},
                                           RescaledImage{"JPEG_SLIVER", 1, 300, 8}),
                         [](const auto &info) { return std::string(info.param.name); });

struct BadStream {
    const char *name;
    const char *message;  // what the library prints on the standard error stream
    int width, height;    // what the record keeps of the header read before the failure
};

void PrintTo(const BadStream &c, std::ostream *out) { printCase(c, out); }

class BadStreams : public JpegTexture, public ::testing::WithParamInterface<BadStream> {};

TEST_P(BadStreams, FailWithTheLibrarysMessageAndNoPixelsOrTexture)
{
    const BadStream bad = GetParam();
    ::testing::internal::CaptureStderr();
    const bool loaded = loadResourceTexture(texture, bad.name);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(errors.find(bad.message), std::string::npos) << errors;
    EXPECT_EQ(texture.pixels, nullptr);
    EXPECT_EQ(texture.textureId, 0u);
    EXPECT_EQ(texture.width, bad.width);
    EXPECT_EQ(texture.height, bad.height);
    EXPECT_EQ(texture.bitsPerPixel, bad.width ? 8 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, BadStreams,
    ::testing::Values(BadStream{"JPEG_NOT_A_JPEG", "Not a JPEG file", 0, 0},
                      BadStream{"JPEG_TABLES_ONLY", "contains no image", 0, 0},
                      // found after every row was decoded into the pixel buffer
                      BadStream{"JPEG_SECOND_FRAME", "two SOF markers", 256, 64}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(JpegTexture, AMissingOrEmptyResourceFailsAtOnceAndLeavesTheRecordAllZero)
{
    for (const char *name : {"JPEG_NOT_IN_THIS_PROGRAM", "EMPTY"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(loadResourceTexture(texture, name)) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(texture.pixels, nullptr);
        EXPECT_EQ(texture.bitsPerPixel, 0);
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.height, 0);
        EXPECT_EQ(texture.textureId, 0u);
    }
}

TEST_F(JpegTexture, ATruncatedStreamIsDecodedToTheEndWithAWarning)
{
    ::testing::internal::CaptureStderr();
    const bool loaded = loadResourceTexture(texture, "JPEG_TRUNCATED");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded);
    EXPECT_NE(errors.find("Premature end of JPEG file"), std::string::npos) << errors;
    EXPECT_EQ(texture.width, 256);
    EXPECT_EQ(texture.height, 64);
    EXPECT_NE(texture.textureId, 0u);
}

// ---- the source manager on its own --------------------------------------------------------

// Bytes placed so that they end exactly where a page that cannot be read begins: a read
// one byte past them stops the test with a fault.
class GuardedBytes {
public:
    explicit GuardedBytes(const unsigned char *data, std::size_t size) : size(size)
    {
#ifdef _WIN32
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        pages = ((size + page - 1) / page + 1) * page;
        base = static_cast<unsigned char *>(VirtualAlloc(nullptr, pages, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD previous;
        VirtualProtect(base + pages - page, page, PAGE_NOACCESS, &previous);
#else
        const std::size_t page = sysconf(_SC_PAGESIZE);
        pages = ((size + page - 1) / page + 1) * page;
        base = static_cast<unsigned char *>(
            mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + pages - page, page, PROT_NONE);
#endif
        start = base + pages - page - size;
        std::memcpy(start, data, size);
    }
#ifdef _WIN32
    ~GuardedBytes() { VirtualFree(base, 0, MEM_RELEASE); }
#else
    ~GuardedBytes() { munmap(base, pages); }
#endif

    unsigned char *start;
    std::size_t size;

private:
    unsigned char *base;
    std::size_t pages;
};

GuardedBytes resourceBytes(const char *name)
{
    HRSRC resource = FindResourceA(nullptr, name, RT_RCDATA);
    return GuardedBytes(static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, resource))),
                        SizeofResource(nullptr, resource));
}

class MemorySourceTest : public ::testing::Test {
protected:
    MemorySourceTest()
    {
        decompressor.err = jpeg_std_error(&trap.pub);
        trap.pub.error_exit = trapErrorExit;
        jpeg_create_decompress(&decompressor);
    }
    ~MemorySourceTest() override { jpeg_destroy_decompress(&decompressor); }

    jpeg_decompress_struct decompressor;
    JpegErrorTrap trap;
};

TEST_F(MemorySourceTest, ACutStreamIsReadToItsLastByteAndNoFurther)
{
    GuardedBytes bytes = resourceBytes("JPEG_TRUNCATED");
    MemoryBlock block{static_cast<unsigned int>(bytes.size), bytes.start};
    setMemorySource(&decompressor, &block);
    ASSERT_EQ(setjmp(trap.jumpBuffer), 0) << "no decoding error";
    ::testing::internal::CaptureStderr();
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    std::vector<unsigned char> row(decompressor.output_width);
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&decompressor, rows, 1);
    }
    jpeg_finish_decompress(&decompressor);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Premature end"), std::string::npos);
    EXPECT_EQ(decompressor.output_scanline, 64u);
}

TEST_F(MemorySourceTest, SkippingStopsAtTheEndOfTheBlockAndNeverGoesBack)
{
    const unsigned char data[10] = {};
    MemoryBlock block{sizeof data, data};
    setMemorySource(&decompressor, &block);
    jpeg_source_mgr *source = decompressor.src;
    struct {
        long count;
        std::size_t remaining;
    } steps[] = {{0, 10}, {-5, 10}, {3, 7}, {7, 0}, {1, 0}, {1000, 0}};
    for (const auto &step : steps) {
        source->skip_input_data(&decompressor, step.count);
        EXPECT_EQ(source->bytes_in_buffer, step.remaining) << "skip " << step.count;
        EXPECT_EQ(source->next_input_byte, data + (10 - step.remaining)) << "skip " << step.count;
    }
    EXPECT_EQ(reinterpret_cast<MemorySource *>(source)->block, &block);
}

TEST_F(MemorySourceTest, AnErrorPrintsTheLibrarysMessageAndJumpsBack)
{
    const unsigned char notJpeg[4] = {'t', 'e', 'x', 't'};
    MemoryBlock block{sizeof notJpeg, notJpeg};
    setMemorySource(&decompressor, &block);
    ::testing::internal::CaptureStderr();
    volatile bool jumpedBack = false;
    if (setjmp(trap.jumpBuffer) == 0)
        jpeg_read_header(&decompressor, TRUE);
    else
        jumpedBack = true;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(jumpedBack);
    EXPECT_NE(errors.find("Not a JPEG file"), std::string::npos) << errors;
}

} // namespace
