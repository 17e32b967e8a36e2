// The drawing layer on OpenGL 1.1 and GLU (Linux and Windows): each call is the OpenGL call,
// or the short run of calls, that the programs have always made for it, with the same
// arguments in the same order, so that a frame is the same stream of calls as ever. Textures
// and every setting go with their context.
#include "draw/draw.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace draw {

namespace {

GLenum capability(Feature feature)
{
    switch (feature) {
    case Feature::Blending: return GL_BLEND;
    case Feature::Culling: return GL_CULL_FACE;
    case Feature::DepthTest: return GL_DEPTH_TEST;
    case Feature::Texturing: return GL_TEXTURE_2D;
    case Feature::ClipPlane0: return GL_CLIP_PLANE0;
    case Feature::ClipPlane1: return GL_CLIP_PLANE1;
    case Feature::ClipPlane2: return GL_CLIP_PLANE2;
    case Feature::Scissor: return GL_SCISSOR_TEST;
    case Feature::Lighting: return GL_LIGHTING;
    case Feature::TextureGenS: return GL_TEXTURE_GEN_S;
    case Feature::TextureGenT: return GL_TEXTURE_GEN_T;
    }
    return GL_BLEND;
}

// The format of texels and of bytes: one name each, but RGBA given by its count, which
// OpenGL 1.0 took as a texture's internal format.
GLint texelFormat(Texels texels)
{
    switch (texels) {
    case Texels::Rgb: return GL_RGB;
    case Texels::Rgba: return GL_RGBA;
    case Texels::Alpha: return GL_ALPHA;
    case Texels::Luminance: return GL_LUMINANCE;
    case Texels::FourComponents: return 4;
    }
    return GL_RGB;
}

GLenum byteFormat(Texels format)
{
    return format == Texels::FourComponents ? GL_RGBA : static_cast<GLenum>(texelFormat(format));
}

} // namespace

void useMatrices(Matrices which)
{
    glMatrixMode(which == Matrices::Projection ? GL_PROJECTION : GL_MODELVIEW);
}

void pushMatrix() { glPushMatrix(); }
void popMatrix() { glPopMatrix(); }
void loadIdentity() { glLoadIdentity(); }
void rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void scale(float x, float y, float z) { glScalef(x, y, z); }
void translate(float x, float y, float z) { glTranslatef(x, y, z); }
void multiply(const float (&columns)[16]) { glMultMatrixf(columns); }

void perspective(double fovY, double aspect, double zNear, double zFar)
{
    gluPerspective(fovY, aspect, zNear, zFar);
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
            double centreZ, double upX, double upY, double upZ)
{
    gluLookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

void ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    glOrtho(left, right, bottom, top, zNear, zFar);
}

void frustum(double left, double right, double bottom, double top, double zNear, double zFar)
{
    glFrustum(left, right, bottom, top, zNear, zFar);
}

void begin(Shape shape) { glBegin(shape == Shape::Quads ? GL_QUADS : GL_TRIANGLES); }
void colour(float red, float green, float blue, float alpha) { glColor4f(red, green, blue, alpha); }
void texturePoint(float u, float v) { glTexCoord2f(u, v); }
void corner(float x, float y) { glVertex2f(x, y); }
void corner(float x, float y, float z) { glVertex3f(x, y, z); }
void end() { glEnd(); }

void enable(Feature feature) { glEnable(capability(feature)); }
void disable(Feature feature) { glDisable(capability(feature)); }

void blend(Blend how)
{
    glBlendFunc(GL_SRC_ALPHA, how == Blend::Over ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
}

void cullBackFaces() { glCullFace(GL_BACK); }
void frontFaces(Winding winding) { glFrontFace(winding == Winding::Clockwise ? GL_CW : GL_CCW); }

void clipPlane(int plane, const double (&equation)[4])
{
    glClipPlane(GL_CLIP_PLANE0 + static_cast<GLenum>(plane), equation);
}

void depthPassesLessOrEqual() { glDepthFunc(GL_LEQUAL); }
void nicestPerspective() { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }

void drawInto(Buffer buffer) { glDrawBuffer(buffer == Buffer::Front ? GL_FRONT : GL_BACK); }
void viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }

void clearColour(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}

void clearDepthTo(double depth) { glClearDepth(depth); }

void clear(Clear what)
{
    glClear(what == Clear::ColourAndDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
            : what == Clear::ColourOnly   ? GL_COLOR_BUFFER_BIT
                                          : GL_DEPTH_BUFFER_BIT);
}

void flush() { glFlush(); }

void readFrame(int width, int height, unsigned char *pixels)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void pushState(Saved what)
{
    glPushAttrib(what == Saved::Texture ? GL_TEXTURE_BIT : GL_ENABLE_BIT | GL_TEXTURE_BIT);
}

void popState() { glPopAttrib(); }

Texture makeTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

void bindTexture(Texture texture) { glBindTexture(GL_TEXTURE_2D, texture); }

void textureImage(Texels texels, int width, int height, Texels format, const void *pixels)
{
    glTexImage2D(GL_TEXTURE_2D, 0, texelFormat(texels), width, height, 0, byteFormat(format),
                 GL_UNSIGNED_BYTE, pixels);
}

void mipmappedImage(Texels format, int width, int height, const unsigned char *pixels)
{
    // OpenGL's default reads rows padded to 4 bytes, which only some widths give: these are
    // read as they are, and the setting is left as it was found.
    GLint unpackAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, texelFormat(format), width, height, byteFormat(format),
                      GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
}

void copyFrameToTexture(Texels texels, int x, int y, int width, int height)
{
    glCopyTexImage2D(GL_TEXTURE_2D, 0, byteFormat(texels), x, y, width, height, 0);
}

void copyFrameIntoTexture(int xOffset, int yOffset, int x, int y, int width, int height)
{
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, xOffset, yOffset, x, y, width, height);
}

void filterLinear()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void filterMipmapped()
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void shrinkFilter(Filter filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter == Filter::Linear ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
}

void wrap(Wrap how)
{
    const GLint mode = how == Wrap::Clamp         ? GL_CLAMP
                       : how == Wrap::ClampToEdge ? GL_CLAMP_TO_EDGE
                                                  : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void generateMipmaps(bool on)
{
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, on ? GL_TRUE : GL_FALSE);
}

void textureModulates() { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }
void textureReplaces() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }

const char *extensions()
{
    const auto *names = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    return names ? names : "";
}

} // namespace draw
