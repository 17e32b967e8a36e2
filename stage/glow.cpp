// The glow: a soft, zooming halo of the frame's own light. The mirrored scene is drawn small
// into a corner, copied into a luminance texture and wiped; after the frame is drawn, the
// texture is laid over it twelve times, additively, each layer larger and fainter.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include "draw/draw.h"

#include <cstdlib>
#include <cstring>

namespace {

const char *extensionOverride = nullptr;

constexpr int kGlowSize = 128;                          // pixels, source square and texture
constexpr float kOverlayWidth = 640, kOverlayHeight = 480;  // the overlay's virtual screen
constexpr float kFirstLayerAlpha = 0.075f;
// The side of the square the light way sums the layers in, in pixels: the capture's, which
// has no finer detail to magnify.
constexpr int kGlowSumSize = 128;

} // namespace

void replaceExtensionString(const char *extensions)
{
    extensionOverride = extensions;
}

bool Kaleidoscope::glowInUse()
{
    const bool switchedOff = program.hasGlowToggle && glowOff;
    return scene->wantsGlow() && glowSupported && !switchedOff;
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
    draw::viewport(0, 0, kGlowSize, kGlowSize);
    if (composing)
        composeWedges(layout, true);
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

    // Both values accumulate in single precision from layer to layer.
    float inset = 0.0f;
    float alpha = kFirstLayerAlpha;
    const float decrement = layerCount > 0 ? kFirstLayerAlpha / static_cast<float>(layerCount) : 0.0f;
    draw::begin(draw::Shape::Quads);
    for (int layer = 0; layer < layerCount; ++layer) {
        draw::colour(1.0f, 1.0f, 1.0f, alpha);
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
        inset += step;
        alpha -= decrement;
    }
    draw::end();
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

// What the overlay leaves: the depth test on, blending and texturing off, no texture.
void Kaleidoscope::endGlowOverlay()
{
    endOrtho2D();
    draw::enable(draw::Feature::DepthTest);
    draw::disable(draw::Feature::Texturing);
    draw::disable(draw::Feature::Blending);
    draw::bindTexture(0);
}

// The layers cover the whole viewport whatever its size, so drawn into a small square they
// are the frame's overlay at that square's resolution: the sum of twelve magnified copies of
// one 128 × 128 picture, which needs no more texels than the picture has. Summed there, as the
// frame's overlay would sum them, copied into a texture and wiped.
bool Kaleidoscope::sumGlowLayers(int layerCount, float step)
{
    if (width < kGlowSumSize || height < kGlowSumSize)
        return false;
    if (!glowSumTexture) {
        glowSumTexture = draw::makeTexture();
        draw::bindTexture(glowSumTexture);
        draw::textureImage(draw::Texels::Rgb, kGlowSumSize, kGlowSumSize, draw::Texels::Rgb,
                           nullptr);
        draw::filterLinear();
        draw::wrap(draw::Wrap::ClampToEdge);
    }
    draw::viewport(0, 0, kGlowSumSize, kGlowSumSize);
    drawGlow(layerCount, step);
    draw::bindTexture(glowSumTexture);
    draw::copyFrameIntoTexture(0, 0, 0, 0, kGlowSumSize, kGlowSumSize);
    draw::bindTexture(0);
    clearCorner(kGlowSumSize, kGlowSumSize);
    draw::viewport(0, 0, width, height);
    return true;
}

// The sum, stretched over the frame as each layer is, added once.
void Kaleidoscope::drawSummedGlow()
{
    beginGlowOverlay(glowSumTexture);
    draw::colour(1.0f, 1.0f, 1.0f, 1.0f);
    draw::begin(draw::Shape::Quads);
    // Overlay y points down; the sum's row 0 is the bottom of the frame. Counter-clockwise on
    // screen, as the layers are.
    draw::texturePoint(0.0f, 1.0f);
    draw::corner(0.0f, 0.0f);
    draw::texturePoint(0.0f, 0.0f);
    draw::corner(0.0f, kOverlayHeight);
    draw::texturePoint(1.0f, 0.0f);
    draw::corner(kOverlayWidth, kOverlayHeight);
    draw::texturePoint(1.0f, 1.0f);
    draw::corner(kOverlayWidth, 0.0f);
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
