// The drawing layer: every drawing call the stage, the scenes and the image code make, in the
// words of what they draw, and nothing more. One immediate-style interface, a matrix stack
// and switches, with one backend per target behind it:
//   desktop/  OpenGL 1.1 (Linux and Windows): each call here is the OpenGL call or short run
//             of calls the programs have always made, with the same arguments, in the same
//             order; a frame drawn through it is the same stream of OpenGL calls
//   web/      WebGL 1 with shaders of our own: the state in one record, the matrices and
//             GLU's arithmetic in our own code, the vertices of each drawing gathered into a
//             buffer and drawn in as few calls as the state allows
// Nothing above this floor includes an OpenGL header. Every call acts on the context current
// on the calling thread.
#pragma once

namespace draw {

// ---- Matrices: a projection stack and a modelview stack, as OpenGL keeps them. Angles in
// degrees; the arithmetic is single precision except where the argument is a double.

enum class Matrices { Projection, Modelview };
void useMatrices(Matrices which);  // what the calls below change, until the next useMatrices
void pushMatrix();
void popMatrix();
void loadIdentity();
void rotate(float degrees, float x, float y, float z);  // about the axis (x, y, z)
void scale(float x, float y, float z);
void translate(float x, float y, float z);
void multiply(const float (&columns)[16]);  // column by column
// The perspective of a camera with a vertical field of view of fovY degrees (GLU's).
void perspective(double fovY, double aspect, double zNear, double zFar);
// A camera at the eye looking at the centre, with up as its upward direction (GLU's).
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
            double centreZ, double upX, double upY, double upZ);
void ortho(double left, double right, double bottom, double top, double zNear, double zFar);
void frustum(double left, double right, double bottom, double top, double zNear, double zFar);

// ---- Shapes: corners given one by one between begin and end, each taking the colour and
// the texture point last given (which stay for what comes after end).

enum class Shape { Triangles, Quads };
void begin(Shape shape);
void colour(float red, float green, float blue, float alpha);  // 0 … 1 each
void texturePoint(float u, float v);
void corner(float x, float y);
void corner(float x, float y, float z);
void end();

// ---- Switches and the settings they go with.

enum class Feature {
    Blending,
    Culling,
    DepthTest,
    Texturing,
    ClipPlane0,
    ClipPlane1,
    ClipPlane2,
    Scissor,
    Lighting,        // never drawn with: only switched off
    TextureGenS,     // never drawn with: only switched off
    TextureGenT,
};
void enable(Feature feature);
void disable(Feature feature);

enum class Blend {
    Over,  // source alpha over what is there: c·a + d·(1 − a)
    Add,   // source alpha added to what is there: c·a + d
};
void blend(Blend how);
void cullBackFaces();
enum class Winding { CounterClockwise, Clockwise };
void frontFaces(Winding winding);  // which winding on screen is a front face
// Plane 0, 1 or 2: points where a·x + b·y + c·z + d ≥ 0 are kept; the equation is taken in
// the modelview coordinates current at the call.
void clipPlane(int plane, const double (&equation)[4]);
void depthPassesLessOrEqual();
void nicestPerspective();  // the hint for perspective-correct colours and texture points

// ---- The frame.

enum class Buffer { Back, Front };
void drawInto(Buffer buffer);
void viewport(int x, int y, int width, int height);
void scissor(int x, int y, int width, int height);
void clearColour(float red, float green, float blue, float alpha);
void clearDepthTo(double depth);
enum class Clear { ColourAndDepth, DepthOnly, ColourOnly };
void clear(Clear what);
void flush();
// The frame's lower-left width × height pixels as RGB bytes, rows tightly packed, the bottom
// row first.
void readFrame(int width, int height, unsigned char *pixels);

// ---- Saved state: what a pass changes and gives back.

enum class Saved {
    Texture,             // the bound texture, its settings' owner and the texture's mode
    SwitchesAndTexture,  // that and every switch
};
void pushState(Saved what);
void popState();

// ---- Textures: two-dimensional, one bound at a time.

using Texture = unsigned int;  // 0 is none
Texture makeTexture();         // goes with its context
void bindTexture(Texture texture);

// The layouts of texels and of the bytes given for them.
enum class Texels {
    Rgb,
    Rgba,
    Alpha,      // a mask: only alpha
    Luminance,  // grey: one value for red, green and blue
    FourComponents,  // RGBA, named by its number of components as OpenGL 1.0 named it
};
// The bound texture's image: width × height texels, given as bytes of the layout format in
// tightly packed rows, or left undefined without pixels.
void textureImage(Texels texels, int width, int height, Texels format, const void *pixels);
// The bound texture's image and every smaller level down to 1 × 1, each halving the one
// before (GLU's): one byte a component, rows tightly packed; sides that are not powers of two
// are first scaled to powers of two.
void mipmappedImage(Texels format, int width, int height, const unsigned char *pixels);
// The frame's pixels from (x, y) on made the bound texture's image, or copied into it at
// (xOffset, yOffset).
void copyFrameToTexture(Texels texels, int x, int y, int width, int height);
void copyFrameIntoTexture(int xOffset, int yOffset, int x, int y, int width, int height);

enum class Filter { Linear, LinearMipmapLinear };
// Both filters linear, as integers.
void filterLinear();
// Smaller than a texel: between the two nearest levels; larger: linear. As floats.
void filterMipmapped();
void shrinkFilter(Filter filter);  // how the bound texture is read when drawn smaller
enum class Wrap { Clamp, ClampToEdge, Repeat };  // Clamp reads the border at the edge
void wrap(Wrap how);  // both directions
// Whether each new level-0 image of the bound texture makes its smaller levels.
void generateMipmaps(bool on);
// How the texture and the colour combine: multiplied, or the texture alone where it has
// components (a mask's colour stays the colour's).
void textureModulates();
void textureReplaces();

// ---- The context.

// The extension names the context offers, space-separated; empty where it says nothing.
const char *extensions();

} // namespace draw
