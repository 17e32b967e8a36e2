// The frame rate's text in a real context: whole-pixel glyphs, white on a black box in the
// lower-left corner and nothing drawn outside it, whatever the frame left switched on, and
// every switch and matrix given back.
#include "stage/frame_rate.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

bool is(const std::uint8_t *pixel, int red, int green, int blue)
{
    return pixel[0] == red && pixel[1] == green && pixel[2] == blue;
}

void clearTo(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// The 5 × 7 cells of the index-th glyph as rows of '#' and '.', the top row first, each cell
// read at its centre; empty when a cell is not one colour throughout, or not black or white.
std::string glyphAt(const Frame &frame, int index, int cell)
{
    std::string rows;
    const int left = kRatePadding * cell + index * (kGlyphColumns + 1) * cell;
    for (int row = kGlyphRows - 1; row >= 0; --row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
            const int x = left + column * cell, y = kRatePadding * cell + row * cell;
            const bool lit = is(frame.at(x, y), 255, 255, 255);
            if (!lit && !is(frame.at(x, y), 0, 0, 0))
                return "";
            for (int dy = 0; dy < cell; ++dy)
                for (int dx = 0; dx < cell; ++dx)
                    if (is(frame.at(x + dx, y + dy), 255, 255, 255) != lit)
                        return "";
            rows += lit ? '#' : '.';
        }
        rows += '/';
    }
    return rows;
}

TEST(RateText, WholePixelGlyphsWhiteOnABlackBoxInTheLowerLeftCornerAndNothingOutsideIt)
{
    startTestVideo();
    const std::string text = "FPS: 0123456789.-";
    const struct {
        int width, height, cell;
    } sizes[] = {{256, 256, 1}, {320, 720, 2}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.height);
        ASSERT_EQ(rateCellSize(size.height), size.cell);
        TestWindow window(size.width, size.height);
        glViewport(0, 0, size.width, size.height);
        clearTo(1.0f, 0.0f, 0.0f);
        drawRateText(text, size.width, size.height);
        const Frame frame = window.read(GL_BACK);
        keepPicture(frame, "rate_text_" + std::to_string(size.height));

        const int cell = size.cell;
        const int boxWidth = (2 * kRatePadding + int(text.size()) * (kGlyphColumns + 1) - 1) * cell;
        const int boxHeight = (2 * kRatePadding + kGlyphRows) * cell;
        int outsideNotRed = 0, insideNeither = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t *pixel = frame.at(x, y);
                if (x >= boxWidth || y >= boxHeight)
                    outsideNotRed += !is(pixel, 255, 0, 0);
                else
                    insideNeither += !is(pixel, 0, 0, 0) && !is(pixel, 255, 255, 255);
            }
        EXPECT_EQ(outsideNotRed, 0);
        EXPECT_EQ(insideNeither, 0);

        EXPECT_EQ(glyphAt(frame, 0, cell), "#####/#..../#..../####./#..../#..../#..../");
        EXPECT_EQ(glyphAt(frame, 4, cell), "...../...../...../...../...../...../...../")
            << "a space";
        // Every character its own whole-cell shape: each digit can be told from the others.
        std::set<std::string> shapes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::string shape = glyphAt(frame, int(i), cell);
            EXPECT_NE(shape, "") << "glyph " << i << " is not whole black and white cells";
            shapes.insert(shape);
        }
        EXPECT_EQ(shapes.size(), text.size());
    }
}

TEST(RateText, ItDrawsWhateverTheFrameLeftOnAndGivesBackEverySwitchAndMatrix)
{
    startTestVideo();
    TestWindow window(256, 256);
    glViewport(0, 0, 256, 256);
    clearTo(0.0f, 0.0f, 1.0f);

    // The state a frame of the stage may end with: every switch drawRateText must not draw
    // with, a texture bound, a scissor box far from the corner, and matrices of its own.
    const GLenum switches[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_TEXTURE_2D,
                               GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_SCISSOR_TEST};
    for (GLenum capability : switches)
        glEnable(capability);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glScissor(200, 200, 4, 4);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glCullFace(GL_FRONT_AND_BACK);
    const GLdouble nothingKept[4] = {0.0, 0.0, 0.0, -1.0};
    glClipPlane(GL_CLIP_PLANE0, nothingKept);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, -2.0f, -5.5f);
    std::array<GLfloat, 16> projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());

    drawRateText("FPS: 8", 256, 256);
    const Frame frame = window.read(GL_BACK);
    EXPECT_TRUE(is(frame.at(0, 0), 0, 0, 0)) << "the box";
    EXPECT_TRUE(is(frame.at(kRatePadding, kRatePadding), 255, 255, 255)) << "the F's foot";
    EXPECT_TRUE(is(frame.at(kRatePadding + 30 + 1, kRatePadding + 3), 255, 255, 255))
        << "the middle of the 8";

    for (GLenum capability : switches)
        EXPECT_TRUE(glIsEnabled(capability)) << std::hex << capability;
    GLint bound = 0, mode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GLuint(bound), texture);
    EXPECT_EQ(mode, GL_MODELVIEW);
    std::array<GLfloat, 16> projectionAfter{}, modelviewAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter.data());
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(modelviewAfter, modelview);
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

} // namespace
