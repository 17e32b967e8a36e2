// Kaleidoscope: the stage, one per OpenGL window. It owns the seven mirror layouts, the scene
// and the clock reading, and turns one renderFrame call into one finished frame.
#pragma once

#include "stage/mirror_layout.h"
#include "stage/program.h"

#include <array>
#include <cstdint>
#include <vector>

class Scene;

constexpr int kLayoutCount = 7;
// renderFrame's flags: bit 16 asks for mirroring; every other bit is ignored.
constexpr std::uint32_t kMirrorRequested = 0x10000;

class Kaleidoscope {
public:
    // Needs a current OpenGL context: sets viewport, projection and depth state, builds the
    // layouts, picks a random one, starts the clock and creates and initialises the scene.
    // width × height is the window's size in pixels; the program names the scene.
    Kaleidoscope(const Program &program, int width, int height);
    ~Kaleidoscope();
    Kaleidoscope(const Kaleidoscope &) = delete;
    Kaleidoscope &operator=(const Kaleidoscope &) = delete;

    // A new client size in pixels: viewport and projection follow it.
    void resize(int width, int height);
    // Viewport width over height. A side of no pixels counts as one, so that a client area
    // of no height or width still gives a number.
    float viewportAspect() const;
    // One frame into the window's context, from clear to glFlush; the caller swaps.
    void renderFrame(std::uint32_t flags);
    // Time moves and the scene follows it: once per frame.
    void advance();

    void toggleMirror();
    // Only a program with the glow toggle lets the user switch the glow; in the other the
    // scene alone decides.
    void toggleGlow();

    // Wedge drawing (wedges.cpp): the scene once per wedge, rotated, mirrored and clipped.
    void drawMirrored(const MirrorLayout &layout);

    // The light way (composed_wedges.cpp): the scene drawn once, into the first wedge, in a
    // corner of the back buffer, and copied into a texture; false, having drawn nothing, where
    // this frame cannot be composed (mirroring off, a scene that does not clip its wedges, a
    // frame too far from square). composeWedges then draws every wedge image from it.
    bool drawComposedSource(const MirrorLayout &layout);
    // shrunk: into a viewport much smaller than the frame (the glow's capture).
    void composeWedges(const MirrorLayout &layout, bool shrunk = false);

    // Layout choice (transitions.cpp). index is 0 … 6; with animate the wedge angle glides
    // from the angle on screen to the new one over two seconds.
    void selectLayout(int index, bool animate);
    void selectRandomLayout(bool animate);
    // The per-frame step of a running glide: rebuilds the scratch layout at the blended angle
    // and returns it, also on the frame that ends the glide. Without a glide: currentLayout.
    const MirrorLayout &transitionStep();

    // Frame clock (clock.cpp).
    void startClock();
    void tickClock();

    // Glow (glow.cpp). initGlow tests the context for the two extensions that gate the glow
    // and makes the glow texture; the capture runs before a glow frame's picture, the overlay
    // after it.
    void initGlow();
    void captureGlowSource(const MirrorLayout &layout);
    void drawGlow(int layerCount, float step);
    void beginOrtho2D();
    void endOrtho2D();

    // Snapshot (snapshot.cpp): the viewport as snap_<width>_x_<height>_<n>.png in the working
    // directory.
    void saveSnapshot();

    const Program &program;              // the program the stage draws for

    MirrorLayout layouts[kLayoutCount];  // entry k: 360/(10 + 2k) degrees, 10 … 22 wedges
    Scene *scene = nullptr;              // owned; null only when it could not be allocated
    int sceneIndex = 0;                  // which scene the program's createScene builds: always 0
    int width = 0;                       // viewport size in pixels
    int height = 0;
    MirrorLayout *currentLayout = nullptr;  // the selected layout; the target during a glide
    bool mirroringActive = false;        // this frame draws rotated and mirrored wedges
    bool useDepthTest = false;
    float seconds = 0.0f;                // since the process's clock origin, whole milliseconds
    bool mirrorOff = false;              // the user's switch against mirroring (key M)
    bool glowOff = true;                 // the user's switch against the glow (key S)
    // Draw the light way: each wedge image composed from one drawing of the scene, where the
    // frame allows it. Off, every wedge image is the scene drawn again (the exact way).
    bool lightWay = false;

private:
    // Where the light way's source lies in the buffer's corner, in pixels: the first wedge's
    // triangle (the centre, the end of its downward edge, the end of its far edge), and how far
    // from the centre the triangle reaches.
    struct ComposeSource {
        float corners[3][2] = {};
        float reach = 0.0f;
    };

    bool composing = false;          // this frame's wedge images come from the source texture
    ComposeSource composeSource;
    unsigned int composeTexture = 0;  // made on first use; goes with its context
    int composeTextureWidth = 0;      // powers of two
    int composeTextureHeight = 0;
    std::vector<std::array<float, 2>> composeRays;  // the far ends of the wedges' edges

    void drawSourceBox(const MirrorLayout &layout, int left, int right, int bottom, int top,
                       bool turned);
    void setViewportAndProjection();
    // This frame captures and lays over the glow: the scene wants it, the driver allows it,
    // and the user has not switched it off.
    bool glowInUse();
};

// The glide between layouts belongs to the process, so that a glide outlives the stage of a
// rebuilt window. A process that keeps several stages at once (a screen saver's, one per
// monitor) keeps one of these beside each stage and swaps it in around that stage's frames:
// no stage then takes up another's glide.
struct GlideState {
    bool active = false;
    float fromAngle = 0.0f;
    float toAngle = 0.0f;
    float start = 0.0f;
    float duration = 0.0f;
};
// Puts next in the process's place and returns what was there.
GlideState swapGlide(const GlideState &next);

// Test seam: while set, initGlow reads this text instead of the driver's extension string.
// Null gives the driver's back.
void replaceExtensionString(const char *extensions);
