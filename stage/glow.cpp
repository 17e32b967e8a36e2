// The glow: a soft, zooming halo of the frame's own light. The mirrored scene is drawn small
// into a corner, copied into a luminance texture and wiped; after the frame is drawn, the
// texture is laid over it twelve times, additively, each layer larger and fainter.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace {

const char *extensionOverride = nullptr;

constexpr int kGlowSize = 128;                          // pixels, source square and texture
constexpr float kOverlayWidth = 640, kOverlayHeight = 480;  // the overlay's virtual screen
constexpr float kFirstLayerAlpha = 0.075f;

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
                          : reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // Plain substrings: a longer name that begins with one of these counts as found too.
    glowSupported = extensions && std::strstr(extensions, "GL_EXT_compiled_vertex_array") &&
                    std::strstr(extensions, "GL_ARB_multitexture");
    if (!glowSupported)
        return;

    // Four zeroed components a pixel; the first capture replaces them before they are seen.
    void *scratch = std::calloc(kGlowSize * kGlowSize, 4);
    glGenTextures(1, &glowTexture);
    glBindTexture(GL_TEXTURE_2D, glowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kGlowSize, kGlowSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::free(scratch);
}

// The whole kaleidoscope, squeezed into the lower-left 128 × 128 pixels with the window's own
// projection; the overlay stretches it back. The clear wipes it before the frame is drawn.
void Kaleidoscope::captureGlowSource(const MirrorLayout &layout)
{
    glViewport(0, 0, kGlowSize, kGlowSize);
    if (composing)
        composeWedges(layout, true);
    else
        drawMirrored(layout);
    glBindTexture(GL_TEXTURE_2D, glowTexture);
    // A luminance copy keeps the red component; row 0 is the bottom of the square.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 0, 0, kGlowSize, kGlowSize, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, width, height);
}

// Each layer shows the centre window [s, 1 − s]² of the texture over the whole viewport, a
// magnification of 1/(1 − 2s) about the centre, and adds alpha × luminance to every channel
// (GL_MODULATE with a white colour). The alphas of 12 layers add up to 0.4875.
void Kaleidoscope::drawGlow(int layerCount, float step)
{
    // The overlay's state: textured, additive, over everything, on its own flat screen.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, glowTexture);
    beginOrtho2D();

    // Both values accumulate in single precision from layer to layer.
    float inset = 0.0f;
    float alpha = kFirstLayerAlpha;
    const float decrement = layerCount > 0 ? kFirstLayerAlpha / static_cast<float>(layerCount) : 0.0f;
    glBegin(GL_QUADS);
    for (int layer = 0; layer < layerCount; ++layer) {
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        // Overlay y points down: the bottom edge takes t = s, so each layer stands upright.
        // Counter-clockwise on screen, so the discs' back-face culling keeps it.
        const float farEdge = 1.0f - inset;
        glTexCoord2f(inset, farEdge);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(inset, inset);
        glVertex2f(0.0f, kOverlayHeight);
        glTexCoord2f(farEdge, inset);
        glVertex2f(kOverlayWidth, kOverlayHeight);
        glTexCoord2f(farEdge, farEdge);
        glVertex2f(kOverlayWidth, 0.0f);
        inset += step;
        alpha -= decrement;
    }
    glEnd();

    // What the overlay leaves: the depth test on, blending and texturing off, no texture.
    endOrtho2D();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A 640 × 480 screen with y down, over whatever viewport is set.
void Kaleidoscope::beginOrtho2D()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kOverlayWidth, kOverlayHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Kaleidoscope::endOrtho2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
