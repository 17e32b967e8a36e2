// The glow: a soft, zooming halo of the frame's own light. The mirrored scene is drawn small
// into a corner, copied into a luminance texture and wiped; after the frame is drawn, the
// texture is laid over it twelve times, additively, each layer larger and fainter. The light
// way sums the layers once, small, over one wedge, and its wedge images carry the sum.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include "draw/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char *extensionOverride = nullptr;

constexpr int kGlowSize = 128;                          // pixels, source square and texture
constexpr float kOverlayWidth = 640, kOverlayHeight = 480;  // the overlay's virtual screen
constexpr float kFirstLayerAlpha = 0.075f;

// A quad over the viewport's boxWidth × boxHeight pixels (y up) whose corner p takes the
// texture at textureApex + zoom · (p − apex), in texels, scaled by toU and toV.
void zoomedQuad(int boxWidth, int boxHeight, const float (&apex)[2], const float (&textureApex)[2],
                float zoom, float toU, float toV)
{
    const float right = static_cast<float>(boxWidth), top = static_cast<float>(boxHeight);
    const float corners[4][2] = {{0.0f, 0.0f}, {right, 0.0f}, {right, top}, {0.0f, top}};
    for (const auto &p : corners) {
        draw::texturePoint((textureApex[0] + zoom * (p[0] - apex[0])) * toU,
                           (textureApex[1] + zoom * (p[1] - apex[1])) * toV);
        draw::corner(p[0], p[1]);
    }
}

// The glow's layers as one run of quads: each layer's colour (white, its alpha) and then
// drawLayer(inset) for its corners. The inset grows by step and the alpha falls from
// kFirstLayerAlpha to nothing, both accumulating in single precision from layer to layer.
template <typename DrawLayer>
void drawLayers(int layerCount, float step, DrawLayer drawLayer)
{
    float inset = 0.0f;
    float alpha = kFirstLayerAlpha;
    const float decrement = layerCount > 0 ? kFirstLayerAlpha / static_cast<float>(layerCount) : 0.0f;
    draw::begin(draw::Shape::Quads);
    for (int layer = 0; layer < layerCount; ++layer) {
        draw::colour(1.0f, 1.0f, 1.0f, alpha);
        drawLayer(inset);
        inset += step;
        alpha -= decrement;
    }
    draw::end();
}

} // namespace

void replaceExtensionString(const char *extensions)
{
    extensionOverride = extensions;
}

bool Kaleidoscope::glowSwitchedOff() const
{
    return program.hasGlowToggle && glowOff;
}

bool Kaleidoscope::glowInUse()
{
    return scene->wantsGlow() && glowSupported && !glowSwitchedOff();
}

void Kaleidoscope::initGlow()
{
    const char *extensions =
        extensionOverride ? extensionOverride
                          : draw::extensions();
    // Plain substrings: a longer name that begins with one of these counts as found too.
    glowSupported = extensions && std::strstr(extensions, "GL_EXT_compiled_vertex_array") &&
                    std::strstr(extensions, "GL_ARB_multitexture");
    if (!glowSupported)
        return;

    // Four zeroed components a pixel; the first capture replaces them before they are seen.
    void *scratch = std::calloc(kGlowSize * kGlowSize, 4);
    glowTexture = draw::makeTexture();
    draw::bindTexture(glowTexture);
    draw::textureImage(draw::Texels::FourComponents, kGlowSize, kGlowSize, draw::Texels::Rgba,
                       scratch);
    draw::filterLinear();
    std::free(scratch);
}

// The whole kaleidoscope, squeezed into the lower-left 128 × 128 pixels with the window's own
// projection; the overlay stretches it back. The clear wipes it before the frame is drawn:
// the whole buffer, as the scene's passes may have drawn beyond the square; the light way's
// square alone, as nothing else was drawn on.
void Kaleidoscope::captureGlowSource(const MirrorLayout &layout)
{
    // The light way composes the square from a source of its own, drawn at the square's scale,
    // as the exact way draws the scene small.
    const bool composedSmall = composing && drawGlowSource(layout, Turn::Either);
    draw::viewport(0, 0, kGlowSize, kGlowSize);
    if (composedSmall)
        composeWedges(layout, glowSource);
    else
        drawMirrored(layout);
    draw::bindTexture(glowTexture);
    // A luminance copy keeps the red component; row 0 is the bottom of the square.
    draw::copyFrameToTexture(draw::Texels::Luminance, 0, 0, kGlowSize, kGlowSize);
    if (composing)
        clearCorner(kGlowSize, kGlowSize);
    else
        draw::clear(draw::Clear::ColourAndDepth);
    draw::viewport(0, 0, width, height);
}

// The scale of the light way's small sources. The capture squeezes the frame's width and its
// height alike into 128 pixels, so its pixels are wider than high in a wide frame; a source's
// must be square, and come closest to the capture's detail at the mean of its two scales.
float Kaleidoscope::glowSourceScale() const
{
    const float area =
        static_cast<float>(std::max(width, 1)) * static_cast<float>(std::max(height, 1));
    return static_cast<float>(kGlowSize) / std::sqrt(area);
}

// The light way's small drawing of the first wedge, at the capture's scale, kept as luminance
// (as the capture keeps the red component), and its corner wiped; false, having drawn
// nothing, where it has no room.
bool Kaleidoscope::drawGlowSource(const MirrorLayout &layout, Turn turn)
{
    if (!placeSource(layout, glowSourceScale(), turn, glowSource))
        return false;
    drawSourceScene(layout, glowSource);
    keepSource(glowSource, draw::Texels::Luminance);
    clearCorner(glowSource.box.width(), glowSource.box.height());
    return true;
}

// The lower-left width × height pixels as the frame's clear left them.
void Kaleidoscope::clearCorner(int width, int height)
{
    draw::scissor(0, 0, width, height);
    draw::enable(draw::Feature::Scissor);
    draw::clear(draw::Clear::ColourAndDepth);
    draw::disable(draw::Feature::Scissor);
}

// Each layer shows the centre window [s, 1 − s]² of the texture over the whole viewport, a
// magnification of 1/(1 − 2s) about the centre, and adds alpha × luminance to every channel
// (GL_MODULATE with a white colour). The alphas of 12 layers add up to 0.4875.
void Kaleidoscope::drawGlow(int layerCount, float step)
{
    beginGlowOverlay(glowTexture);
    drawLayers(layerCount, step, [](float inset) {
        // Overlay y points down: the bottom edge takes t = s, so each layer stands upright.
        // Counter-clockwise on screen, so the discs' back-face culling keeps it.
        const float farEdge = 1.0f - inset;
        draw::texturePoint(inset, farEdge);
        draw::corner(0.0f, 0.0f);
        draw::texturePoint(inset, inset);
        draw::corner(0.0f, kOverlayHeight);
        draw::texturePoint(farEdge, inset);
        draw::corner(kOverlayWidth, kOverlayHeight);
        draw::texturePoint(farEdge, farEdge);
        draw::corner(kOverlayWidth, 0.0f);
    });
    endGlowOverlay();
}

// The overlay's state: textured, additive, over everything, on its own flat screen.
void Kaleidoscope::beginGlowOverlay(unsigned int texture)
{
    draw::disable(draw::Feature::TextureGenS);
    draw::disable(draw::Feature::TextureGenT);
    draw::enable(draw::Feature::Texturing);
    draw::disable(draw::Feature::DepthTest);
    draw::blend(draw::Blend::Add);
    draw::enable(draw::Feature::Blending);
    draw::bindTexture(texture);
    beginOrtho2D();
}

// The viewport's own pixels, y up, in place of the overlay's screen that beginGlowOverlay set.
void Kaleidoscope::beginFlatPixels(int width, int height)
{
    draw::useMatrices(draw::Matrices::Projection);
    draw::loadIdentity();
    draw::ortho(0.0, width, 0.0, height, -1.0, 1.0);
    draw::useMatrices(draw::Matrices::Modelview);
}

// What the overlay leaves: the depth test on, blending and texturing off, no texture.
void Kaleidoscope::endGlowOverlay()
{
    endOrtho2D();
    draw::enable(draw::Feature::DepthTest);
    draw::disable(draw::Feature::Texturing);
    draw::disable(draw::Feature::Blending);
    draw::bindTexture(0);
}

// Each layer zooms into the frame about its centre, which is the apex of every wedge, so over
// the first wedge a layer is that wedge's own picture zoomed about its apex, and the sum of
// the layers has the kaleidoscope's symmetry: summed over the first wedge it can ride on the
// light way's source into every wedge image. Summed at the capture's scale, from a source
// drawn at that scale (luminance, as the capture keeps), and kept in a texture; the corner is
// wiped after each step. Where the wedge images leave a sliver of the frame uncovered (some
// frames of a glide) the sum would miss it, and the frame takes the layers as they are.
bool Kaleidoscope::sumGlowLayersOverWedge(const MirrorLayout &layout, int layerCount, float step)
{
    if (!closesCircle(layout))
        return false;
    if (!drawGlowSource(layout, composeSource.turned ? Turn::Turned : Turn::Upright))
        return false;
    const int boxWidth = glowSource.box.width(), boxHeight = glowSource.box.height();
    beginGlowOverlay(glowSource.texture);
    beginFlatPixels(boxWidth, boxHeight);
    const float toU = 1.0f / static_cast<float>(glowSource.textureWidth);
    const float toV = 1.0f / static_cast<float>(glowSource.textureHeight);
    drawLayers(layerCount, step, [&](float inset) {
        // The layer shows [inset, 1 − inset] of the frame across it: a zoom of 1 − 2 · inset
        // about the apex.
        zoomedQuad(boxWidth, boxHeight, glowSource.corners[0], glowSource.corners[0],
                   1.0f - 2.0f * inset, toU, toV);
    });
    endGlowOverlay();

    glowSum.placeAs(glowSource);
    keepSource(glowSum, draw::Texels::Luminance);
    clearCorner(boxWidth, boxHeight);
    draw::viewport(0, 0, width, height);
    return true;
}

// The sum over the frame's source in its box (the viewport), added once: the source's pixel
// p takes the sum at its own point of the wedge, apex + scale · (p − apex) in the sum's box.
void Kaleidoscope::laySummedGlowOverSource()
{
    beginGlowOverlay(glowSum.texture);
    beginFlatPixels(composeSource.box.width(), composeSource.box.height());
    draw::colour(1.0f, 1.0f, 1.0f, 1.0f);
    draw::begin(draw::Shape::Quads);
    zoomedQuad(composeSource.box.width(), composeSource.box.height(), composeSource.corners[0],
               glowSum.corners[0], glowSum.scale / composeSource.scale,
               1.0f / static_cast<float>(glowSum.textureWidth),
               1.0f / static_cast<float>(glowSum.textureHeight));
    draw::end();
    endGlowOverlay();
}

// A 640 × 480 screen with y down, over whatever viewport is set.
void Kaleidoscope::beginOrtho2D()
{
    draw::useMatrices(draw::Matrices::Projection);
    draw::pushMatrix();
    draw::loadIdentity();
    draw::ortho(0.0, kOverlayWidth, kOverlayHeight, 0.0, -1.0, 1.0);
    draw::useMatrices(draw::Matrices::Modelview);
    draw::pushMatrix();
    draw::loadIdentity();
}

void Kaleidoscope::endOrtho2D()
{
    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);
    draw::popMatrix();
}
