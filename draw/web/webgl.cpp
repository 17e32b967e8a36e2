// The drawing layer on WebGL 1 (a page in a browser). The state the code sets is kept in one
// record and handed to WebGL only when something is drawn, and only where it differs from
// what WebGL has. The matrices are ours (matrix.h): corners are carried into the eye's
// coordinates as they are given, so that a drawing gathers in one buffer across every matrix
// change, and is drawn in one call when the state changes or the frame is read. The shaders
// do what OpenGL 1.1 did for us: the clip planes (a fragment beyond a plane is dropped), the
// texture modulating or replacing the colour, and masks, which are only alpha; built for each
// way of drawing that is used.
//
// The page has one context at a time (the platform ends one before it makes the next), so
// one record serves them all; when a context ends, everything made here goes and the record
// starts again from OpenGL's initial state.
#include "draw/draw.h"

#include "draw/matrix.h"
#include "draw/mipmaps.h"
#include "platform/web/context_end.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace draw {

namespace {

// ---- The shaders.

const char *const kVertexShader = R"(
attribute vec4 eye;
attribute vec4 colour;
attribute vec2 texturePoint;
uniform mat4 projection;
uniform vec4 planes[3];
varying vec4 shade;
varying vec2 point;
varying vec3 beyond;
void main() {
    gl_Position = projection * eye;
    shade = clamp(colour, 0.0, 1.0);
    point = texturePoint;
    beyond = vec3(dot(planes[0], eye), dot(planes[1], eye), dot(planes[2], eye));
}
)";

// One fragment shader, built for each way of drawing that is drawn with, so that a fragment
// does only its own work: CLIPPED (a clip plane is on), MODULATE or REPLACE (texturing), MASK
// (the texture is alpha only, whose colour WebGL samples as black and OpenGL as white),
// OWN_ALPHA (the texture has alpha of its own, which replacing takes).
const char *const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D image;
varying vec4 shade;
varying vec2 point;
varying vec3 beyond;
void main() {
#ifdef CLIPPED
    if (min(beyond.x, min(beyond.y, beyond.z)) < 0.0)
        discard;
#endif
#if defined(MODULATE) || defined(REPLACE)
    vec4 texel = texture2D(image, point);
#ifdef MASK
    texel.rgb = shade.rgb;
#endif
#endif
#if defined(MODULATE) && defined(MASK)
    gl_FragColor = vec4(shade.rgb, shade.a * texel.a);
#elif defined(MODULATE)
    gl_FragColor = shade * texel;
#elif defined(REPLACE) && defined(OWN_ALPHA)
    gl_FragColor = texel;
#elif defined(REPLACE)
    gl_FragColor = vec4(texel.rgb, shade.a);
#else
    gl_FragColor = shade;
#endif
}
)";

enum Attribute : GLuint { kEye = 0, kColour = 1, kTexturePoint = 2 };

// One corner as the buffer holds it.
struct Vertex {
    float eye[4];
    float colour[4];
    float texturePoint[2];
};

// ---- The state record.

constexpr int kFeatures = static_cast<int>(Feature::TextureGenT) + 1;

bool isTextureSwitch(int feature)
{
    return feature == static_cast<int>(Feature::Texturing) ||
           feature == static_cast<int>(Feature::TextureGenS) ||
           feature == static_cast<int>(Feature::TextureGenT);
}

enum class Blending { Initial, Over, Add };  // Initial: OpenGL's, the source alone

struct Settings {
    bool on[kFeatures] = {};
    Blending blending = Blending::Initial;
    Winding front = Winding::CounterClockwise;
    bool depthLessOrEqual = false;
    Texture bound = 0;
    bool replaces = false;
    float planes[3][4] = {};  // in the eye's coordinates; OpenGL's initial planes keep all
};

// What a texture is, for the shader.
struct TextureKind {
    bool mask = false;      // alpha only
    bool ownAlpha = false;  // alpha of its own (RGBA, or a mask)
    bool makesMipmaps = false;
};

struct Pushed {
    Saved what;
    Settings settings;
};

// What WebGL was last handed, for the draws: nothing is sent again that it has already.
struct Sent {
    bool blend = false, cull = false, depth = false, scissor = false;
    Blending blending = Blending::Initial;
    Winding front = Winding::CounterClockwise;
    bool depthLessOrEqual = false;
    int way = -1;  // the program in use
};

// The ways of drawing a fragment, as the bits of a number: the fragment shader's variants.
enum Way : int { kClipped = 1, kModulate = 2, kReplace = 4, kMask = 8, kOwnAlpha = 16 };
constexpr int kWays = 32;

// One variant's program, made when first drawn with, and the uniforms it was last handed.
struct Program {
    GLuint program = 0, fragmentShader = 0;
    GLint projectionAt = -1, planesAt = -1;
    bool sent = false;
    Matrix projection{};
    float planes[3][4] = {};
};

struct Context {
    bool ready = false;
    GLuint vertexShader = 0, buffer = 0;
    Program programs[kWays];

    Settings settings;
    std::vector<Pushed> pushed;
    Sent sent;
    std::map<Texture, TextureKind> textures;  // every texture made in the context

    std::vector<Matrix> projection{identityMatrix()};
    std::vector<Matrix> modelview{identityMatrix()};
    bool changingProjection = false;

    // The drawing gathered and not yet drawn, and the shape being given.
    std::vector<Vertex> vertices;
    Shape shape = Shape::Triangles;
    Vertex corners[4];  // the corners of the triangle or quad being given
    int cornerCount = 0;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float texturePoint[2] = {0.0f, 0.0f};
};

Context context;

void releaseContext();

GLuint compiled(GLenum kind, const char *source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Once per context, before its first call to WebGL.
void makeReady()
{
    if (context.ready)
        return;
    context.ready = true;
    whenContextEnds(releaseContext);
    context.vertexShader = compiled(GL_VERTEX_SHADER, kVertexShader);
    glGenBuffers(1, &context.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, context.buffer);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void *>(offset); };
    glVertexAttribPointer(kEye, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, eye)));
    glVertexAttribPointer(kColour, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          at(offsetof(Vertex, colour)));
    glVertexAttribPointer(kTexturePoint, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          at(offsetof(Vertex, texturePoint)));
    glEnableVertexAttribArray(kEye);
    glEnableVertexAttribArray(kColour);
    glEnableVertexAttribArray(kTexturePoint);
    // Every image here comes in tightly packed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// The program of a way of drawing, made on first use.
Program &programFor(int way)
{
    Program &made = context.programs[way];
    if (made.program)
        return made;
    std::string source;
    const std::pair<int, const char *> defines[] = {{kClipped, "CLIPPED"},
                                                    {kModulate, "MODULATE"},
                                                    {kReplace, "REPLACE"},
                                                    {kMask, "MASK"},
                                                    {kOwnAlpha, "OWN_ALPHA"}};
    for (const auto &define : defines)
        if (way & define.first)
            source += std::string("#define ") + define.second + "\n";
    source += kFragmentShader;
    made.fragmentShader = compiled(GL_FRAGMENT_SHADER, source.c_str());
    made.program = glCreateProgram();
    glAttachShader(made.program, context.vertexShader);
    glAttachShader(made.program, made.fragmentShader);
    glBindAttribLocation(made.program, kEye, "eye");
    glBindAttribLocation(made.program, kColour, "colour");
    glBindAttribLocation(made.program, kTexturePoint, "texturePoint");
    glLinkProgram(made.program);
    made.projectionAt = glGetUniformLocation(made.program, "projection");
    made.planesAt = glGetUniformLocation(made.program, "planes");
    return made;
}

void setCapability(GLenum capability, bool on, bool &sent)
{
    if (on == sent)
        return;
    sent = on;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

bool isOn(Feature feature)
{
    return context.settings.on[static_cast<int>(feature)];
}

// The switches that act on clears as well as draws.
void sendScissor()
{
    setCapability(GL_SCISSOR_TEST, isOn(Feature::Scissor), context.sent.scissor);
}

void sendState()
{
    const Settings &settings = context.settings;
    Sent &sent = context.sent;
    setCapability(GL_BLEND, isOn(Feature::Blending), sent.blend);
    setCapability(GL_CULL_FACE, isOn(Feature::Culling), sent.cull);
    setCapability(GL_DEPTH_TEST, isOn(Feature::DepthTest), sent.depth);
    sendScissor();
    if (settings.blending != sent.blending) {
        sent.blending = settings.blending;
        if (settings.blending == Blending::Initial)
            glBlendFunc(GL_ONE, GL_ZERO);
        else
            glBlendFunc(GL_SRC_ALPHA,
                        settings.blending == Blending::Over ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    }
    if (settings.front != sent.front) {
        sent.front = settings.front;
        glFrontFace(settings.front == Winding::Clockwise ? GL_CW : GL_CCW);
    }
    if (settings.depthLessOrEqual != sent.depthLessOrEqual) {
        sent.depthLessOrEqual = settings.depthLessOrEqual;
        glDepthFunc(settings.depthLessOrEqual ? GL_LEQUAL : GL_LESS);
    }

    // The way of drawing, and its program in use.
    int way = 0;
    for (int plane = 0; plane < 3; ++plane)
        if (settings.on[static_cast<int>(Feature::ClipPlane0) + plane])
            way |= kClipped;
    if (isOn(Feature::Texturing) && settings.bound != 0) {
        const TextureKind &kind = context.textures[settings.bound];
        way |= settings.replaces ? kReplace : kModulate;
        if (kind.mask)
            way |= kMask;
        if (kind.ownAlpha)
            way |= kOwnAlpha;
    }
    Program &program = programFor(way);
    if (way != sent.way) {
        sent.way = way;
        glUseProgram(program.program);
    }

    const Matrix &projection = context.projection.back();
    if (!program.sent || std::memcmp(&projection, &program.projection, sizeof projection) != 0) {
        program.projection = projection;
        glUniformMatrix4fv(program.projectionAt, 1, GL_FALSE, projection.m);
    }
    // A plane switched off keeps everything: 0·x + 0·y + 0·z + 1 ≥ 0.
    float planes[3][4];
    for (int plane = 0; plane < 3; ++plane) {
        const bool planeOn = settings.on[static_cast<int>(Feature::ClipPlane0) + plane];
        for (int i = 0; i < 4; ++i)
            planes[plane][i] = planeOn ? settings.planes[plane][i] : (i == 3 ? 1.0f : 0.0f);
    }
    if ((way & kClipped) &&
        (!program.sent || std::memcmp(planes, program.planes, sizeof planes) != 0)) {
        std::memcpy(program.planes, planes, sizeof planes);
        glUniform4fv(program.planesAt, 3, &planes[0][0]);
    }
    program.sent = true;
}

// Draws what has gathered, with the state as it stands: called before anything changes what
// it would be drawn with, and before the frame is read, copied or shown.
void settle()
{
    if (context.vertices.empty())
        return;
    makeReady();
    sendState();
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(context.vertices.size() * sizeof(Vertex)),
                 context.vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(context.vertices.size()));
    context.vertices.clear();
}

void makeMipmapsIfAsked(int level)
{
    const auto kind = context.textures.find(context.settings.bound);
    if (level == 0 && kind != context.textures.end() && kind->second.makesMipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
}

void setKind(bool mask, bool ownAlpha)
{
    TextureKind &kind = context.textures[context.settings.bound];
    kind.mask = mask;
    kind.ownAlpha = ownAlpha;
}

GLenum formatOf(Texels texels)
{
    switch (texels) {
    case Texels::Rgb: return GL_RGB;
    case Texels::Alpha: return GL_ALPHA;
    case Texels::Luminance: return GL_LUMINANCE;
    case Texels::Rgba:
    case Texels::FourComponents: return GL_RGBA;
    }
    return GL_RGB;
}

int componentsOf(Texels texels)
{
    switch (texels) {
    case Texels::Rgb: return 3;
    case Texels::Rgba:
    case Texels::FourComponents: return 4;
    default: return 1;
    }
}

void setKindOf(Texels texels)
{
    setKind(texels == Texels::Alpha,
            texels == Texels::Alpha || texels == Texels::Rgba || texels == Texels::FourComponents);
}

Matrix &currentMatrix()
{
    return context.changingProjection ? context.projection.back() : context.modelview.back();
}

// The projection is handed to the shader with each drawing: a drawing gathered under one
// projection is drawn before it changes. Modelview changes need nothing: corners are carried
// through the modelview matrix as they come.
Matrix &changingMatrix()
{
    if (context.changingProjection)
        settle();
    return currentMatrix();
}

// Whether the triangle lies wholly beyond one of the planes that are on: none of it would be
// drawn, so it is not handed to WebGL at all. In a wedge pass most sprites lie in other wedges.
bool whollyClipped(const Vertex &a, const Vertex &b, const Vertex &c)
{
    for (int plane = 0; plane < 3; ++plane) {
        if (!context.settings.on[static_cast<int>(Feature::ClipPlane0) + plane])
            continue;
        const float *p = context.settings.planes[plane];
        const auto distance = [p](const Vertex &v) {
            return p[0] * v.eye[0] + p[1] * v.eye[1] + p[2] * v.eye[2] + p[3] * v.eye[3];
        };
        if (distance(a) < 0.0f && distance(b) < 0.0f && distance(c) < 0.0f)
            return true;
    }
    return false;
}

void addTriangle(const Vertex &a, const Vertex &b, const Vertex &c)
{
    if (whollyClipped(a, b, c))
        return;
    context.vertices.push_back(a);
    context.vertices.push_back(b);
    context.vertices.push_back(c);
}

void addCorner(float x, float y, float z)
{
    Vertex vertex;
    transformPoint(context.modelview.back(), x, y, z, vertex.eye);
    std::memcpy(vertex.colour, context.colour, sizeof vertex.colour);
    std::memcpy(vertex.texturePoint, context.texturePoint, sizeof vertex.texturePoint);
    Vertex *corners = context.corners;
    corners[context.cornerCount++] = vertex;
    if (context.shape == Shape::Triangles && context.cornerCount == 3) {
        addTriangle(corners[0], corners[1], corners[2]);
        context.cornerCount = 0;
    } else if (context.cornerCount == 4) {
        // Two triangles sharing the diagonal from the first corner to the third.
        addTriangle(corners[0], corners[1], corners[2]);
        addTriangle(corners[0], corners[2], corners[3]);
        context.cornerCount = 0;
    }
}

// Everything made in the ending context goes, and WebGL's settings go back to their initial
// values, which the next context starts from.
void releaseContext()
{
    if (context.ready) {
        for (const auto &texture : context.textures)
            glDeleteTextures(1, &texture.first);
        glDeleteBuffers(1, &context.buffer);
        glUseProgram(0);
        for (const Program &program : context.programs) {
            if (!program.program)
                continue;
            glDeleteProgram(program.program);
            glDeleteShader(program.fragmentShader);
        }
        glDeleteShader(context.vertexShader);
        for (GLuint attribute : {kEye, kColour, kTexturePoint})
            glDisableVertexAttribArray(attribute);
        for (GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST})
            glDisable(capability);
        glBlendFunc(GL_ONE, GL_ZERO);
        glFrontFace(GL_CCW);
        glDepthFunc(GL_LESS);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepthf(1.0f);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    context = Context{};
}

} // namespace

// ---- Matrices.

void useMatrices(Matrices which)
{
    context.changingProjection = which == Matrices::Projection;
}

void pushMatrix()
{
    auto &stack = context.changingProjection ? context.projection : context.modelview;
    stack.push_back(stack.back());
}

void popMatrix()
{
    auto &stack = context.changingProjection ? context.projection : context.modelview;
    if (stack.size() < 2)
        return;  // OpenGL's underflow: nothing changes
    if (context.changingProjection)
        settle();
    stack.pop_back();
}

void loadIdentity() { changingMatrix() = identityMatrix(); }
void rotate(float degrees, float x, float y, float z) { rotateMatrix(changingMatrix(), degrees, x, y, z); }
void scale(float x, float y, float z) { scaleMatrix(changingMatrix(), x, y, z); }
void translate(float x, float y, float z) { translateMatrix(changingMatrix(), x, y, z); }

void multiply(const float (&columns)[16])
{
    Matrix &matrix = changingMatrix();
    Matrix by;
    std::memcpy(by.m, columns, sizeof by.m);
    matrix = product(matrix, by);
}

void perspective(double fovY, double aspect, double zNear, double zFar)
{
    perspectiveMatrix(changingMatrix(), fovY, aspect, zNear, zFar);
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
            double centreZ, double upX, double upY, double upZ)
{
    lookAtMatrix(changingMatrix(), eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}

void ortho(double left, double right, double bottom, double top, double zNear, double zFar)
{
    orthoMatrix(changingMatrix(), left, right, bottom, top, zNear, zFar);
}

void frustum(double left, double right, double bottom, double top, double zNear, double zFar)
{
    frustumMatrix(changingMatrix(), left, right, bottom, top, zNear, zFar);
}

// ---- Shapes.

void begin(Shape shape)
{
    context.shape = shape;
    context.cornerCount = 0;
}

void colour(float red, float green, float blue, float alpha)
{
    context.colour[0] = red;
    context.colour[1] = green;
    context.colour[2] = blue;
    context.colour[3] = alpha;
}

void texturePoint(float u, float v)
{
    context.texturePoint[0] = u;
    context.texturePoint[1] = v;
}

void corner(float x, float y) { addCorner(x, y, 0.0f); }
void corner(float x, float y, float z) { addCorner(x, y, z); }

void end()
{
    context.cornerCount = 0;  // a shape left short is not drawn
}

// ---- Switches.

void enable(Feature feature)
{
    bool &on = context.settings.on[static_cast<int>(feature)];
    if (!on) {
        settle();
        on = true;
    }
}

void disable(Feature feature)
{
    bool &on = context.settings.on[static_cast<int>(feature)];
    if (on) {
        settle();
        on = false;
    }
}

void blend(Blend how)
{
    const Blending blending = how == Blend::Over ? Blending::Over : Blending::Add;
    if (blending != context.settings.blending) {
        settle();
        context.settings.blending = blending;
    }
}

// The back faces are WebGL's culled faces from the start, and nothing here culls others.
void cullBackFaces() {}

void frontFaces(Winding winding)
{
    if (winding != context.settings.front) {
        settle();
        context.settings.front = winding;
    }
}

void clipPlane(int plane, const double (&equation)[4])
{
    if (plane < 0 || plane > 2)
        return;
    Matrix inverse;
    if (!invertMatrix(context.modelview.back(), inverse))
        return;
    float eye[4];
    planeThrough(inverse, equation, eye);
    if (std::memcmp(eye, context.settings.planes[plane], sizeof eye) != 0) {
        settle();
        std::memcpy(context.settings.planes[plane], eye, sizeof eye);
    }
}

void depthPassesLessOrEqual()
{
    if (!context.settings.depthLessOrEqual) {
        settle();
        context.settings.depthLessOrEqual = true;
    }
}

// WebGL interpolates in perspective always.
void nicestPerspective() {}

// ---- The frame.

// One drawing buffer, which the page keeps from frame to frame: the frame drawn last is
// there to draw over and to read.
void drawInto(Buffer) {}

void viewport(int x, int y, int width, int height)
{
    settle();
    makeReady();
    glViewport(x, y, width, height);
}

void scissor(int x, int y, int width, int height)
{
    settle();
    makeReady();
    glScissor(x, y, width, height);
}

void clearColour(float red, float green, float blue, float alpha)
{
    makeReady();
    glClearColor(red, green, blue, alpha);
}

void clearDepthTo(double depth)
{
    makeReady();
    glClearDepthf(static_cast<GLclampf>(depth));
}

void clear(Clear what)
{
    settle();
    makeReady();
    sendScissor();
    glClear(what == Clear::ColourAndDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
            : what == Clear::ColourOnly   ? GL_COLOR_BUFFER_BIT
                                          : GL_DEPTH_BUFFER_BIT);
}

void flush() { settle(); }

void readFrame(int width, int height, unsigned char *pixels)
{
    settle();
    makeReady();
    if (width <= 0 || height <= 0)
        return;
    // WebGL reads RGBA only; the colours are packed here as RGB.
    std::vector<unsigned char> rgba(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t i = 0, count = std::size_t(width) * height; i < count; ++i)
        std::memcpy(pixels + 3 * i, &rgba[4 * i], 3);
}

// ---- Saved state.

void pushState(Saved what)
{
    context.pushed.push_back({what, context.settings});
}

void popState()
{
    if (context.pushed.empty())
        return;  // OpenGL's underflow: nothing changes
    settle();
    const Pushed pushed = context.pushed.back();
    context.pushed.pop_back();
    Settings &settings = context.settings;
    for (int feature = 0; feature < kFeatures; ++feature)
        if (pushed.what == Saved::SwitchesAndTexture || isTextureSwitch(feature))
            settings.on[feature] = pushed.settings.on[feature];
    settings.replaces = pushed.settings.replaces;
    bindTexture(pushed.settings.bound);
}

// ---- Textures.

Texture makeTexture()
{
    makeReady();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    context.textures[texture] = TextureKind{};
    return texture;
}

void bindTexture(Texture texture)
{
    if (texture == context.settings.bound)
        return;
    settle();
    makeReady();
    glBindTexture(GL_TEXTURE_2D, texture);
    context.settings.bound = texture;
}

void textureImage(Texels texels, int width, int height, Texels format, const void *pixels)
{
    settle();
    makeReady();
    // WebGL takes no conversion: the texels are the layout of the bytes.
    (void)texels;
    const GLenum layout = formatOf(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), width, height, 0, layout,
                 GL_UNSIGNED_BYTE, pixels);
    setKindOf(format);
    makeMipmapsIfAsked(0);
}

void mipmappedImage(Texels format, int width, int height, const unsigned char *pixels)
{
    settle();
    makeReady();
    const GLenum layout = formatOf(format);
    const auto chain = mipmapChain(pixels, width, height, componentsOf(format));
    for (std::size_t level = 0; level < chain.size(); ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(layout),
                     chain[level].width, chain[level].height, 0, layout, GL_UNSIGNED_BYTE,
                     chain[level].pixels.data());
    setKindOf(format);
}

void copyFrameToTexture(Texels texels, int x, int y, int width, int height)
{
    settle();
    makeReady();
    glCopyTexImage2D(GL_TEXTURE_2D, 0, formatOf(texels), x, y, width, height, 0);
    setKindOf(texels);
    makeMipmapsIfAsked(0);
}

void copyFrameIntoTexture(int xOffset, int yOffset, int x, int y, int width, int height)
{
    settle();
    makeReady();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, xOffset, yOffset, x, y, width, height);
    makeMipmapsIfAsked(0);
}

void filterLinear()
{
    settle();
    makeReady();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void filterMipmapped()
{
    settle();
    makeReady();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void shrinkFilter(Filter filter)
{
    settle();
    makeReady();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter == Filter::Linear ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
}

void wrap(Wrap how)
{
    settle();
    makeReady();
    // OpenGL 1.1's clamp reads the border's colour at the edge; WebGL has no border.
    const GLint mode = how == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void generateMipmaps(bool on)
{
    context.textures[context.settings.bound].makesMipmaps = on;
}

void textureModulates()
{
    if (context.settings.replaces) {
        settle();
        context.settings.replaces = false;
    }
}

void textureReplaces()
{
    if (!context.settings.replaces) {
        settle();
        context.settings.replaces = true;
    }
}

// ---- The context.

// What the desktop's glow asks of its driver, this layer has of its own.
const char *extensions()
{
    return "GL_EXT_compiled_vertex_array GL_ARB_multitexture";
}

} // namespace draw
