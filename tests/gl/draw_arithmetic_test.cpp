// The web backend's own arithmetic against the desktop's libraries in a real context: the
// matrices each sequence of the stage's matrix calls leaves, the clip planes as the eye sees
// them, and GLU's mipmap levels, from our code and from Mesa and GLU.
#include "draw/matrix.h"
#include "draw/mipmaps.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// One matrix call, made on OpenGL's current matrix and on ours.
struct Step {
    std::function<void()> onOpenGL;
    std::function<void(draw::Matrix &)> onOurs;
};

Step rotateStep(float degrees, float x, float y, float z)
{
    return {[=] { glRotatef(degrees, x, y, z); },
            [=](draw::Matrix &m) { draw::rotateMatrix(m, degrees, x, y, z); }};
}

Step scaleStep(float x, float y, float z)
{
    return {[=] { glScalef(x, y, z); }, [=](draw::Matrix &m) { draw::scaleMatrix(m, x, y, z); }};
}

Step translateStep(float x, float y, float z)
{
    return {[=] { glTranslatef(x, y, z); },
            [=](draw::Matrix &m) { draw::translateMatrix(m, x, y, z); }};
}

Step perspectiveStep(double fovY, double aspect, double zNear, double zFar)
{
    return {[=] { gluPerspective(fovY, aspect, zNear, zFar); },
            [=](draw::Matrix &m) { draw::perspectiveMatrix(m, fovY, aspect, zNear, zFar); }};
}

Step lookAtStep(double eyeX, double eyeY, double eyeZ)
{
    return {[=] { gluLookAt(eyeX, eyeY, eyeZ, 0, 0, 0, 0, 1, 0); },
            [=](draw::Matrix &m) { draw::lookAtMatrix(m, eyeX, eyeY, eyeZ, 0, 0, 0, 0, 1, 0); }};
}

Step orthoStep(double left, double right, double bottom, double top)
{
    return {[=] { glOrtho(left, right, bottom, top, -1, 1); },
            [=](draw::Matrix &m) { draw::orthoMatrix(m, left, right, bottom, top, -1, 1); }};
}

Step frustumStep(double left, double right, double bottom, double top)
{
    return {[=] { glFrustum(left, right, bottom, top, 1, 20); },
            [=](draw::Matrix &m) { draw::frustumMatrix(m, left, right, bottom, top, 1, 20); }};
}

Step multiplyStep(std::vector<float> columns)
{
    return {[=] { glMultMatrixf(columns.data()); },
            [=](draw::Matrix &m) {
                draw::Matrix by;
                std::copy(columns.begin(), columns.end(), by.m);
                m = draw::product(m, by);
            }};
}

struct MatrixCase {
    const char *name;
    std::vector<Step> steps;
};

// The matrices the stage and its scenes build: the frame's camera and projection, a disc's
// placement in a mirrored wedge, the glow's flat screen, the light way's cut-down frustum and
// quarter turn, and a turn about a slanted axis.
std::vector<MatrixCase> matrixCases()
{
    return {
        {"the frame's projection, 4:3", {perspectiveStep(90.0, 4.0 / 3.0, 1.0, 20.0)}},
        {"the frame's projection, tall", {perspectiveStep(90.0, 0.5625f, 1.0, 20.0)}},
        {"the camera", {lookAtStep(0.0, 0.0, 5.5)}},
        {"a disc in a mirrored wedge",
         {lookAtStep(0.0, 0.0, 5.5), rotateStep(4.0f * 27.692308f, 0.0f, 0.0f, 1.0f),
          scaleStep(-1.0f, 1.0f, 1.0f), translateStep(1.7f, -2.2f, 0.9f),
          rotateStep(-1234.5f, 0.0f, 0.0f, 1.0f), scaleStep(0.61f, 0.61f, 1.0f)}},
        {"a turn the other way about the view axis", {rotateStep(33.0f, 0.0f, 0.0f, -1.0f)}},
        {"a turn about a slanted axis", {rotateStep(57.0f, 1.0f, 2.0f, 3.0f)}},
        {"the glow's flat screen", {orthoStep(0.0, 640.0, 480.0, 0.0)}},
        {"the light way's frustum", {frustumStep(-0.41, 0.37, -1.0, 0.12)}},
        {"the light way's quarter turn",
         {lookAtStep(0.0, 0.0, 5.5),
          multiplyStep({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})}},
    };
}

class DrawArithmetic : public ::testing::Test {
protected:
    TestWindow window{64, 64};
};

TEST_F(DrawArithmetic, OurMatricesAreOpenGLs)
{
    for (const MatrixCase &c : matrixCases()) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        draw::Matrix ours = draw::identityMatrix();
        for (const Step &step : c.steps) {
            step.onOpenGL();
            step.onOurs(ours);
        }
        float theirs[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, theirs);
        // The same operations in the same order and precision: the same floats.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(ours.m[i], theirs[i]) << c.name << ", element " << i;
    }
}

TEST_F(DrawArithmetic, ClipPlanesAreTakenInTheCoordinatesOfTheirCall)
{
    // The wedge's planes as the stage gives them, under the camera and a mirrored turn.
    const double planes[][4] = {{1.0, 0.0, 0.0, 0.0}, {-0.8910065, 0.4539905, 0.0, 0.0},
                                {0.3, -0.2, 0.5, 0.25}};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glRotatef(81.0f, 0.0f, 0.0f, 1.0f);
    glScalef(-1.0f, 1.0f, 1.0f);
    draw::Matrix modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    draw::Matrix inverse;
    ASSERT_TRUE(draw::invertMatrix(modelview, inverse));
    for (const auto &plane : planes) {
        glClipPlane(GL_CLIP_PLANE0, plane);
        double theirs[4];
        glGetClipPlane(GL_CLIP_PLANE0, theirs);
        float ours[4];
        draw::planeThrough(inverse, plane, ours);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ours[i], theirs[i], 1e-6) << "plane (" << plane[0] << ", " << plane[1]
                                                  << ", " << plane[2] << ", " << plane[3]
                                                  << "), coefficient " << i;
    }
    EXPECT_FALSE(draw::invertMatrix(draw::Matrix{}, inverse)) << "all zeros has no inverse";
}

// Texels that show every rounding: a ramp crossed with a stripe.
std::vector<unsigned char> pattern(int width, int height, int components)
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(std::size_t(y) * width + x) * components + c] =
                    static_cast<unsigned char>((x * 37 + y * 91 + c * 53 + (x ^ y) * 7) % 256);
    return pixels;
}

TEST_F(DrawArithmetic, OurMipmapsAreGLUs)
{
    struct MipmapCase {
        int width, height, components;
        GLenum format;
        int within;  // levels of a byte
    };
    // The scenes' images are powers of two, whose levels are GLU's to the byte. Other sides
    // GLU scales first, with a box filter that rounds its own way: to within a level.
    const MipmapCase cases[] = {
        {256, 64, 1, GL_ALPHA, 0}, {16, 16, 3, GL_RGB, 0}, {1, 8, 1, GL_ALPHA, 0},
        {6, 3, 3, GL_RGB, 1},      {5, 7, 1, GL_ALPHA, 1},
    };
    for (const MipmapCase &c : cases) {
        const auto pixels = pattern(c.width, c.height, c.components);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(c.format), c.width, c.height,
                          c.format, GL_UNSIGNED_BYTE, pixels.data());
        const auto chain = draw::mipmapChain(pixels.data(), c.width, c.height, c.components);
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
        ASSERT_FALSE(chain.empty()) << name;
        for (std::size_t level = 0; level < chain.size(); ++level) {
            GLint width = 0, height = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(level), GL_TEXTURE_WIDTH,
                                     &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(level), GL_TEXTURE_HEIGHT,
                                     &height);
            ASSERT_EQ(chain[level].width, width) << name << ", level " << level;
            ASSERT_EQ(chain[level].height, height) << name << ", level " << level;
            std::vector<unsigned char> theirs(chain[level].pixels.size());
            glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), c.format, GL_UNSIGNED_BYTE,
                          theirs.data());
            int worst = 0;
            for (std::size_t i = 0; i < theirs.size(); ++i)
                worst = std::max(worst, std::abs(int(theirs[i]) - int(chain[level].pixels[i])));
            EXPECT_LE(worst, c.within) << name << ", level " << level;
        }
        GLint beyond = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(chain.size()),
                                 GL_TEXTURE_WIDTH, &beyond);
        EXPECT_EQ(beyond, 0) << name << ": GLU made a level more";
        glDeleteTextures(1, &texture);
    }
    EXPECT_TRUE(draw::mipmapChain(nullptr, 4, 4, 1).empty());
    EXPECT_TRUE(draw::mipmapChain(pattern(1, 1, 1).data(), 0, 1, 1).empty());
}

} // namespace
