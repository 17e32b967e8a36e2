// The web platform's OpenGL calls where Emscripten's emulation of OpenGL 1.1 falls short
// (gl_fixes.h). Each goes to the emulation, or to WebGL through it, in a form it draws right.
#include "platform/web/gl_fixes.h"

// Here the names are the emulation's own calls (the build includes the header ahead of this
// file too).
#undef glTexImage2D
#undef glCopyTexImage2D
#undef glCopyTexSubImage2D
#undef glTexParameteri
#undef glTexParameterf
#undef glTexEnvf
#undef glTexEnvi
#undef glDrawBuffer
#undef glReadBuffer
#undef glReadPixels
#undef glGetString
#undef glHint
#undef glClearDepth
#undef glEnable
#undef glDisable
#undef glPushAttrib
#undef glPopAttrib
#undef gluBuild2DMipmaps
#undef gluLookAt
#undef glBegin
#undef glEnd
#undef glColor4f
#undef glTexCoord2f
#undef glVertex2f
#undef glVertex3f
#undef gluPerspective

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Stands between OpenGL 1.1 calls and Emscripten's emulation, changing arguments, converting
// pixels or dropping calls where WebGL differs. State the emulation cannot be asked for is
// shadowed in this file's variables, which webPushAttrib saves and webPopAttrib compares and
// restores. Texture uploads and copies end in makeMipmapsIfAsked; webBuild2DMipmaps scales on the
// CPU and uploads through webTexImage2D. Colours and texture coordinates given inside a primitive
// wait until its next vertex. The shadows match the context only while changes go through these
// functions, and forgetGlState resets them together.
extern "C" void glClearDepthf(GLclampf depth);
extern "C" void glGenerateMipmap(GLenum target);

namespace {

// The enables the code has set on the current context, by capability: the emulation cannot
// say for all of them (it answers 0 for GL_TEXTURE_2D). Absent: OpenGL's initial value.
std::map<GLenum, bool> enables;
// The mode last set through webTexEnvi, starting from OpenGL's initial value.
GLint textureEnvMode = GL_MODULATE;
// Textures whose GL_GENERATE_MIPMAP is on.
std::set<GLuint> generatingMipmaps;

// One webPushAttrib: everything shadowed is saved whatever the mask, and the mask decides at the
// pop what is put back.
struct PushedAttributes {
    GLbitfield mask;
    std::map<GLenum, bool> enables;
    GLint texture;
    GLint textureEnvMode;
};
std::vector<PushedAttributes> attributeStack;

// Between glBegin and glEnd: the colour and texture coordinates each vertex takes, and
// whether any were given in this primitive.
struct Primitive {
    bool open = false;
    bool coloured = false;
    bool textured = false;
    // The values outlast a primitive, but coloured and textured are cleared at each webBegin, so
    // old ones are not handed on.
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat texture[2] = {0.0f, 0.0f};
};
Primitive primitive;

// A colour component the emulation stores as c × 255 with the fraction cut off, given so
// that it stores OpenGL's rounding of it.
GLfloat roundedForEmulation(GLfloat component)
{
    const float clamped = std::min(std::max(component, 0.0f), 1.0f);
    // For 0.5 the level is 128 (127.5 rounded to even) and the result 128.5 / 255, which the
    // emulation cuts to 128; 0.5 itself would be cut to 127. The half keeps the product clear of
    // the level's lower edge, and the minimum keeps 1.0 at 1.0.
    const float level = std::nearbyint(clamped * 255.0f);
    return std::min((level + 0.5f) / 255.0f, 1.0f);
}

bool initiallyEnabled(GLenum capability)
{
    // Dithering starts enabled in OpenGL; a capability with no entry in enables otherwise counts
    // as off.
    return capability == GL_DITHER;
}

bool isTextureEnable(GLenum capability)
{
    // The enables that GL_TEXTURE_BIT saves along with the texture state, even without
    // GL_ENABLE_BIT.
    return capability == GL_TEXTURE_2D || capability == GL_TEXTURE_1D ||
           capability == GL_TEXTURE_GEN_S || capability == GL_TEXTURE_GEN_T ||
           capability == GL_TEXTURE_GEN_R || capability == GL_TEXTURE_GEN_Q;
}

GLint boundTexture()
{
    // Stays 0, the default texture's name, when nothing else is bound.
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

void makeMipmapsIfAsked(GLenum target, GLint level)
{
    // The other levels derive from level 0, so only a change to that one rebuilds them.
    if (level == 0 && target == GL_TEXTURE_2D &&
        generatingMipmaps.count(static_cast<GLuint>(boundTexture())))
        glGenerateMipmap(target);
}

// A format given as the number of its components, as OpenGL 1.0 took it, by its name.
GLenum namedFormat(GLint internalFormat)
{
    switch (internalFormat) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return static_cast<GLenum>(internalFormat);
    }
}

int componentsOf(GLenum format)
{
    // webBuild2DMipmaps sizes its rows by this, so a format with more than one byte to a pixel
    // needs a case of its own.
    switch (format) {
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 1;
    }
}

GLint wrapMode(GLenum name, GLint value)
{
    // WebGL has no GL_CLAMP. The name is checked as well, so that values of other parameters pass
    // untouched.
    const bool wrap = name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T;
    return wrap && value == GL_CLAMP ? GL_CLAMP_TO_EDGE : value;
}

// Calls the emulation directly and leaves enables alone; the caller records the change.
void setEnabled(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// One of GLU's halvings of an image of unsigned bytes: each pixel the rounded mean of the two
// or four it covers (two where one side is down to a single pixel already).
std::vector<unsigned char> halved(const std::vector<unsigned char> &image, int width, int height,
                                  int components, int &newWidth, int &newHeight)
{
    // width and height are copies, so a caller may pass the same variables for the old and the new
    // size, as webBuild2DMipmaps does.
    newWidth = std::max(width / 2, 1);
    newHeight = std::max(height / 2, 1);
    std::vector<unsigned char> out(std::size_t(newWidth) * newHeight * components);
    // A side of one pixel has no neighbour to read: 4 by 1 becomes 2 by 1, each pixel the mean of
    // two.
    const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
    const int count = (dx + 1) * (dy + 1);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < components; ++c) {
                auto at = [&](int sx, int sy) {
                    return int(image[(std::size_t(sy) * width + sx) * components + c]);
                };
                const int sx = x * (dx + 1), sy = y * (dy + 1);
                int sum = at(sx, sy);
                if (dx)
                    sum += at(sx + 1, sy);
                if (dy)
                    sum += at(sx, sy + 1);
                if (dx && dy)
                    sum += at(sx + 1, sy + 1);
                // Half the count is added for rounding: 10, 11, 11, 11 sum to 43, and (43 + 2) / 4
                // gives 11.
                out[(std::size_t(y) * newWidth + x) * components + c] =
                    static_cast<unsigned char>((sum + count / 2) / count);
            }
    return out;
}

// GLU's choice of a power of two for a side: the largest not above it, but 4 for 3 (and
// 4·2^k for 3·2^k).
int nearestPower(int value)
{
    // 80 halves down to 1 in six steps and gives 64; 100 comes to 3 after five, with power at 32,
    // and gives 128.
    int power = 1;
    for (;;) {
        if (value <= 1)
            return power;
        if (value == 3)
            return power * 4;
        value >>= 1;
        power *= 2;
    }
}

// A box filter from one size to another: each new pixel the mean of the source area it
// covers, partly covered pixels weighed by how much of them it covers.
std::vector<unsigned char> rescaled(const std::vector<unsigned char> &image, int width, int height,
                                    int components, int newWidth, int newHeight)
{
    std::vector<unsigned char> out(std::size_t(newWidth) * newHeight * components);
    // Source pixels per new pixel, below 1 when enlarging. From width 3 to 4 it is 0.75: new pixel
    // 1 covers 0.75 to 1.5, a quarter of source pixel 0 and half of pixel 1, so they weigh one
    // third and two thirds.
    const double sx = double(width) / newWidth, sy = double(height) / newHeight;
    std::vector<double> sum(components);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x) {
            std::fill(sum.begin(), sum.end(), 0.0);
            double area = 0.0;
            const double y0 = y * sy, y1 = y0 + sy, x0 = x * sx, x1 = x0 + sx;
            // The test against height keeps the index inside the image when y1 comes out slightly
            // too large in floating point.
            for (int j = int(y0); j < height && j < y1; ++j) {
                const double h = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
                for (int i = int(x0); i < width && i < x1; ++i) {
                    const double w = (std::min<double>(i + 1, x1) - std::max<double>(i, x0)) * h;
                    for (int c = 0; c < components; ++c)
                        sum[c] += w * image[(std::size_t(j) * width + i) * components + c];
                    area += w;
                }
            }
            // Dividing by the area actually summed keeps the weights adding up to one; the 0.5
            // rounds to the nearest level.
            for (int c = 0; c < components; ++c)
                out[(std::size_t(y) * newWidth + x) * components + c] =
                    static_cast<unsigned char>(sum[c] / area + 0.5);
        }
    return out;
}

} // namespace

// Makes no OpenGL call, so it fits only a context that is itself in its initial state; otherwise
// webPopAttrib would compare against values the context does not have.
void forgetGlState()
{
    enables.clear();
    textureEnvMode = GL_MODULATE;
    generatingMipmaps.clear();
    attributeStack.clear();
    primitive = Primitive{};
}

extern "C" {

void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                   GLsizei height, GLint border, GLenum format, GLenum type, const void *pixels)
{
    (void)internalFormat;  // WebGL takes the format as the internal format too
    // WebGL samples an alpha texture with black as its colour, which would blacken what it is
    // multiplied with. White with the same alpha leaves the colour as it was, as OpenGL 1.1 does
    // when modulating.
    if (format == GL_ALPHA && type == GL_UNSIGNED_BYTE) {
        std::vector<unsigned char> whiteWithAlpha;
        if (pixels) {
            GLint alignment = 4;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            // The caller's rows are padded to the unpack alignment: a width of 5 with alignment 4
            // takes 8 bytes.
            const std::size_t rowBytes = (std::size_t(width) + alignment - 1) / alignment * alignment;
            const auto *alpha = static_cast<const unsigned char *>(pixels);
            whiteWithAlpha.resize(std::size_t(width) * height * 2);
            for (GLsizei y = 0; y < height; ++y)
                for (GLsizei x = 0; x < width; ++x) {
                    whiteWithAlpha[(std::size_t(y) * width + x) * 2] = 255;
                    whiteWithAlpha[(std::size_t(y) * width + x) * 2 + 1] = alpha[y * rowBytes + x];
                }
            // The converted rows have no padding: a width of 3 takes 6 bytes, which alignment 4
            // would read as 8. The caller's alignment is put back after the upload.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(target, level, GL_LUMINANCE_ALPHA, width, height, border,
                         GL_LUMINANCE_ALPHA, type, whiteWithAlpha.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        } else {
            // Without pixels this only reserves storage, in the same two-component format as an
            // upload with pixels.
            glTexImage2D(target, level, GL_LUMINANCE_ALPHA, width, height, border,
                         GL_LUMINANCE_ALPHA, type, nullptr);
        }
    } else {
        glTexImage2D(target, level, static_cast<GLint>(format), width, height, border, format,
                     type, pixels);
    }
    makeMipmapsIfAsked(target, level);
}

void webCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                       GLsizei width, GLsizei height, GLint border)
{
    // A component count is no format to WebGL, so 3 goes on as GL_RGB.
    glCopyTexImage2D(target, level, namedFormat(static_cast<GLint>(internalFormat)), x, y, width,
                     height, border);
    makeMipmapsIfAsked(target, level);
}

void webCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                          GLint y, GLsizei width, GLsizei height)
{
    glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
    makeMipmapsIfAsked(target, level);
}

void webTexParameteri(GLenum target, GLenum name, GLint value)
{
    // WebGL has no such parameter, so it is remembered by texture name and not passed on. It takes
    // effect at the next change to level 0, not on an image already there.
    if (name == GL_GENERATE_MIPMAP) {
        const auto texture = static_cast<GLuint>(boundTexture());
        if (value)
            generatingMipmaps.insert(texture);
        else
            generatingMipmaps.erase(texture);
        return;
    }
    glTexParameteri(target, name, wrapMode(name, value));
}

void webTexParameterf(GLenum target, GLenum name, GLfloat value)
{
    // Parameters that are enum values survive the trip through float exactly; a fraction would be
    // cut off.
    webTexParameteri(target, name, static_cast<GLint>(value));
}

void webTexEnvf(GLenum target, GLenum name, GLfloat value)
{
    webTexEnvi(target, name, static_cast<GLint>(value));
}

void webTexEnvi(GLenum target, GLenum name, GLint value)
{
    if (target == GL_TEXTURE_ENV && name == GL_TEXTURE_ENV_MODE)
        textureEnvMode = value;
    glTexEnvi(target, name, value);
}

void webBegin(GLenum mode)
{
    primitive.open = true;
    // A primitive that gives no colour of its own must keep the current one, so the marks of the
    // previous primitive go.
    primitive.coloured = false;
    primitive.textured = false;
    glBegin(mode);
}

void webEnd(void)
{
    primitive.open = false;
    // The current colour is then set from the components as given, since the vertices took the
    // shifted values of roundedForEmulation.
    glEnd();
    // The last colour given inside the primitive stays the current colour, as in OpenGL.
    if (primitive.coloured)
        glColor4f(primitive.colour[0], primitive.colour[1], primitive.colour[2],
                  primitive.colour[3]);
}

void webColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (!primitive.open) {
        glColor4f(red, green, blue, alpha);
        return;
    }
    // Only stored: of several colours given before a vertex, the last one counts.
    primitive.coloured = true;
    primitive.colour[0] = red;
    primitive.colour[1] = green;
    primitive.colour[2] = blue;
    primitive.colour[3] = alpha;
}

void webTexCoord2f(GLfloat s, GLfloat t)
{
    if (!primitive.open) {
        glTexCoord2f(s, t);
        return;
    }
    primitive.textured = true;
    primitive.texture[0] = s;
    primitive.texture[1] = t;
}

// What the vertex takes of the primitive's colour and texture coordinates, before it.
void handOnToVertex()
{
    // Repeated for each vertex, so a colour given once holds for those that follow in the
    // primitive.
    if (primitive.coloured)
        glColor4f(roundedForEmulation(primitive.colour[0]), roundedForEmulation(primitive.colour[1]),
                  roundedForEmulation(primitive.colour[2]), roundedForEmulation(primitive.colour[3]));
    if (primitive.textured)
        glTexCoord2f(primitive.texture[0], primitive.texture[1]);
}

void webVertex2f(GLfloat x, GLfloat y)
{
    // The colour and texture coordinates must be current before the vertex call, which takes them
    // up.
    handOnToVertex();
    glVertex2f(x, y);
}

void webVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    handOnToVertex();
    glVertex3f(x, y, z);
}

// Accepted and dropped: WebGL 1 offers no choice between front and back buffer.
void webDrawBuffer(GLenum) {}

void webReadBuffer(GLenum) {}

void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                   void *pixels)
{
    // WebGL 1 promises reads of unsigned bytes as RGBA, not as RGB, so RGB is read as RGBA and
    // packed below. Sizes of zero or less go straight on, before they could be converted to
    // unsigned.
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    std::vector<unsigned char> rgba(std::size_t(width) * height * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // RGBA rows are multiples of 4 bytes, so this adds no padding to the buffer, whatever
    // alignment the caller had set.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // The caller's buffer keeps its own row alignment: a width of 5 takes 15 bytes, padded to 16
    // with alignment 4. The padding byte is not written.
    const std::size_t rowBytes = (std::size_t(width) * 3 + alignment - 1) / alignment * alignment;
    auto *out = static_cast<unsigned char *>(pixels);
    for (GLsizei row = 0; row < height; ++row)
        for (GLsizei column = 0; column < width; ++column)
            std::memcpy(out + row * rowBytes + column * 3,
                        &rgba[(std::size_t(row) * width + column) * 4], 3);
}

const GLubyte *webGetString(GLenum name)
{
    if (name != GL_EXTENSIONS)
        return glGetString(name);
    // Static, because the caller keeps a pointer into it. A null answer leaves it empty, so the
    // next call asks again.
    static std::string extensions;
    if (extensions.empty()) {
        const auto *emulated = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        if (!emulated)
            return nullptr;
        // Named because glLockArraysEXT and glUnlockArraysEXT are defined below; the space
        // separates it from the last name.
        extensions = std::string(emulated) + " GL_EXT_compiled_vertex_array";
    }
    return reinterpret_cast<const GLubyte *>(extensions.c_str());
}

void webHint(GLenum target, GLenum mode)
{
    if (target == GL_GENERATE_MIPMAP_HINT)  // the only hint WebGL 1 has
        glHint(target, mode);
}

void webClearDepth(GLclampd depth)
{
    glClearDepthf(static_cast<GLclampf>(depth));
}

void webEnable(GLenum capability)
{
    // Setting it through this call keeps the shadow in step, which webPopAttrib relies on to see
    // what changed.
    enables[capability] = true;
    glEnable(capability);
}

void webDisable(GLenum capability)
{
    enables[capability] = false;
    glDisable(capability);
}

void webPushAttrib(GLbitfield mask)
{
    attributeStack.push_back({mask, enables, boundTexture(), textureEnvMode});
}

void webPopAttrib(void)
{
    if (attributeStack.empty())
        return;  // OpenGL's stack underflow: nothing changes
    // Copied, as the entry itself is gone after pop_back.
    const PushedAttributes pushed = attributeStack.back();
    attributeStack.pop_back();
    // Of the mask, only these two bits are acted on: the first covers every recorded enable, the
    // second the texture enables, the binding and the environment mode.
    const bool allEnables = (pushed.mask & GL_ENABLE_BIT) != 0;
    const bool texture = (pushed.mask & GL_TEXTURE_BIT) != 0;
    // Both maps are needed: if GL_BLEND was first enabled after the push, only the current map has
    // it, and it must go back to off. A separate set also lets the loop write to enables.
    std::set<GLenum> capabilities;
    for (const auto &entry : enables)
        capabilities.insert(entry.first);
    for (const auto &entry : pushed.enables)
        capabilities.insert(entry.first);
    for (GLenum capability : capabilities) {
        if (!allEnables && !(texture && isTextureEnable(capability)))
            continue;
        const auto was = pushed.enables.find(capability);
        const bool on = was != pushed.enables.end() ? was->second : initiallyEnabled(capability);
        const auto now = enables.find(capability);
        const bool isOn = now != enables.end() ? now->second : initiallyEnabled(capability);
        // Only real differences reach OpenGL, and the shadow is written here because setEnabled
        // does not do it.
        if (on != isOn) {
            enables[capability] = on;
            setEnabled(capability, on);
        }
    }
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pushed.texture));
        // Through the wrapper, so that textureEnvMode is restored along with the context.
        webTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, pushed.textureEnvMode);
    }
}

GLint webBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void *pixels)
{
    if (width < 1 || height < 1)
        return GLU_INVALID_VALUE;
    if (type != GL_UNSIGNED_BYTE)
        return GLU_INVALID_ENUM;
    const int components = componentsOf(format);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const std::size_t rowBytes =
        (std::size_t(width) * components + alignment - 1) / alignment * alignment;
    // Tightly packed, as rescaled and halved index it, so the caller's row padding is dropped in
    // the copy.
    std::vector<unsigned char> image(std::size_t(width) * height * components);
    for (GLsizei y = 0; y < height; ++y)
        std::memcpy(&image[std::size_t(y) * width * components],
                    static_cast<const unsigned char *>(pixels) + y * rowBytes,
                    std::size_t(width) * components);

    // An image of 100 by 60 is scaled to 128 by 64; one whose sides are powers of two already is
    // left as it is.
    int levelWidth = nearestPower(width), levelHeight = nearestPower(height);
    if (levelWidth != width || levelHeight != height)
        image = rescaled(image, width, height, components, levelWidth, levelHeight);

    // Set only after the caller's alignment has been read. webTexImage2D asks for it again when it
    // converts alpha, and then finds rows without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLint level = 0;; ++level) {
        webTexImage2D(target, level, internalFormat, levelWidth, levelHeight, 0, format, type,
                      image.data());
        // Tested after the upload, so the 1 by 1 level is sent too: 8 by 2 gives 4 by 1, 2 by 1
        // and 1 by 1, four levels in all.
        if (levelWidth == 1 && levelHeight == 1)
            break;
        image = halved(image, levelWidth, levelHeight, components, levelWidth, levelHeight);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}

// GLU's arithmetic, step for step: the vectors in single precision, normalised only when not
// of zero length.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    auto normalise = [](float v[3]) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0.0f)
            return;
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    };
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    float forward[3] = {float(centreX - eyeX), float(centreY - eyeY), float(centreZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    float side[3];
    normalise(forward);
    cross(forward, up, side);
    normalise(side);
    // Makes up perpendicular to the other two, however the caller's vector leaned. Of two
    // perpendicular unit vectors the product has unit length, so it is not normalised again.
    cross(side, forward, up);
    // OpenGL reads matrices by column, so each line here is a column, and side, up and -forward
    // form the rows. From 0,0,5 towards the origin with y up this is the identity, and the
    // translation moves the scene by -5 in z.
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0.0f,  //
                           side[1], up[1], -forward[1], 0.0f,  //
                           side[2], up[2], -forward[2], 0.0f,  //
                           0.0f,    0.0f,  0.0f,        1.0f};
    glMultMatrixf(m);
    // Multiplied in last, so it acts on vertices first: the eye moves to the origin before the
    // rotation.
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

void webPerspective(GLdouble fovY, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const double radians = fovY / 2 * M_PI / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Each of these would be a division by zero below; the current matrix stays unchanged instead.
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    // Also by column; the -1 puts -z into w. With zNear 1 and zFar 3 the depth terms are -2 and
    // -3, so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    const GLdouble m[16] = {cotangent / aspect, 0, 0, 0,  //
                            0, cotangent, 0, 0,           //
                            0, 0, -(zFar + zNear) / deltaZ, -1,
                            0, 0, -2 * zNear * zFar / deltaZ, 0};
    glMultMatrixd(m);
}

// Locking only promises that the arrays will not change for a while, so drawing is right without
// acting on it.
void glLockArraysEXT(GLint, GLsizei) {}

void glUnlockArraysEXT(void) {}

} // extern "C"
