// Kaleidoscope: the stage, one per OpenGL window. It owns the time line (the clock, the seven
// mirror layouts, the layout glide and the random generator), the scene and the glow, and turns
// one renderFrame call into one finished frame. Stages drawn side by side (a screen saver's,
// one per monitor) share nothing but the snapshots' running number. The stage reads no clock:
// the run hands it every reading.
#pragma once

#include "stage/mirror_layout.h"
#include "stage/program.h"
#include "stage/scene_context.h"
#include "stage/start_state.h"
#include "stage/time_line.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

class Scene;
namespace draw {
enum class Texels;
}

// renderFrame's flags: bit 16 asks for mirroring; every other bit is ignored.
constexpr std::uint32_t kMirrorRequested = 0x10000;

// Frames cleared fully whatever the scene asks, at the start of each screen: the first two, so
// that a scene that keeps its frame starts from clean front and back buffers.
constexpr int kForcedClearFrames = 2;

// What a stage hands on to the stage built after it for the same screen, when F1 rebuilds the
// window: its time line and what runs on it, so that the clock does not start again, a glide
// goes on where it was and the first frames' clears are not repeated. As constructed, what a
// new screen starts with.
struct StageCarry {
    ClockOrigin clock;
    Glide glide;
    int forcedClearFrames = kForcedClearFrames;
    bool pausedByUser = false;  // of the time line's pause, the share that Space made
    bool heldForPower = false;  // and the share the power supply made
};

// Drawing state, pass by pass (draw/draw.h). The stage sets the context up once (viewport,
// perspective projection, the modelview matrix current, depth test on, passing less or equal)
// and each frame clears and loads the camera. Then each pass sets what it needs in one block
// and leaves the context as it says, in the order the system has always made its calls:
//   the scene (Scene::beginDraw/endDraw)  sets blending, culling, depth test and texturing;
//                                         leaves blending and texturing off, culling and the
//                                         depth test as the scene wants them between passes
//   the wedges (drawMirrored)             sets the clip planes and the front face around the
//                                         scene's pass; leaves every plane off, the front face
//                                         counter-clockwise, the matrix it found
//   the light way's source and
//   composition (composed_wedges.cpp)     set what they need on the attribute stack and give
//                                         back exactly what they found, the scene's state
//   the glow (captureGlowSource,          the capture (and the light way's sum of the layers)
//   sumGlowLayersOverWedge, drawGlow,     gives back the frame's viewport; the overlay (and
//   laySummedGlowOverSource)              the sum's, over the light way's source) leaves the
//                                         depth test on, blending and texturing off, no
//                                         texture bound, the matrices it found
// What a whole frame leaves is held in tests/gl/frame_state_test.cpp.
class Kaleidoscope {
public:
    // Needs a current OpenGL context: seeds its generator from the calendar second, sets
    // viewport, projection and depth state, builds the layouts, selects the start state's (or
    // a random one), starts the clock at the counter's reading now and creates and
    // initialises the scene. width × height is the window's size in pixels; the program names
    // the scene. screen counts the stages of one run drawn side by side (0 for the first
    // monitor's): each draws its own sequence. carried: what the stage this one replaces on
    // the same screen handed on (handOver), or null for a new screen.
    Kaleidoscope(const Program &program, int width, int height, const CounterReading &now,
                 std::time_t calendarSecond, const StartState &start = {}, int screen = 0,
                 const StageCarry *carried = nullptr);
    ~Kaleidoscope();
    Kaleidoscope(const Kaleidoscope &) = delete;
    Kaleidoscope &operator=(const Kaleidoscope &) = delete;

    // A new client size in pixels: viewport and projection follow it.
    void resize(int width, int height);
    // Viewport width over height (aspectOf).
    float viewportAspect() const { return aspectOf(width, height); }
    // One frame into the window's context, from clear to flush, at the counter's reading now;
    // the caller swaps.
    void renderFrame(std::uint32_t flags, const CounterReading &now);
    // Time moves to the reading and the scene follows it: once per frame.
    void advance(const CounterReading &now);

    // The pause (key Space): the picture stands where the last frame left it, and the scene's
    // time goes on from that moment when the pause ends.
    void togglePause(const CounterReading &now);
    // The pause a run makes while the machine is on battery (--on-battery pause), kept apart
    // from the user's: the time line stands while either holds it.
    void holdForPower(bool held, const CounterReading &now);
    bool paused() const { return timeLine.paused(); }

    void toggleMirror();
    // The user's switch (key S). It counts only in a program with the glow toggle
    // (glowSwitchedOff); in the other the scene alone decides.
    void toggleGlow();
    // The user's switch holds the glow off: the one place the glow toggle gates.
    bool glowSwitchedOff() const;

    // Wedge drawing (wedges.cpp): the scene once per wedge, rotated, mirrored and clipped.
    void drawMirrored(const MirrorLayout &layout);

    // The light way (composed_wedges.cpp): the scene drawn once, into the first wedge, in a
    // corner of the back buffer, and copied into a texture. placeComposedSource is false where
    // this frame cannot be composed (mirroring off, a scene that does not clip its wedges, a
    // frame too far from square); drawComposedSource then draws the source, with the glow's
    // summed layers laid over it if asked, and drawMirrored composes every wedge image from it.
    bool placeComposedSource(const MirrorLayout &layout);
    void drawComposedSource(const MirrorLayout &layout, bool withGlow);

    // Layout choice, the keys' (TimeLine::selectLayout).
    void selectLayout(int index, bool animate) { timeLine.selectLayout(index, animate); }

    // What the stage built next for this screen carries on with (F1's rebuild).
    StageCarry handOver() const;

    // Glow (glow.cpp). initGlow tests the context for the two extensions that gate the glow
    // and makes the glow texture; the capture runs before a glow frame's picture, the overlay
    // after it.
    void initGlow();
    void captureGlowSource(const MirrorLayout &layout);
    void drawGlow(int layerCount, float step);
    // The light way's glow: the layers drawGlow lays over the frame, summed once over the
    // first wedge alone, small, and kept in a texture, for drawComposedSource to lay over the
    // source; false, having drawn nothing, where this frame's wedge images leave a sliver
    // uncovered (a glide's) or the small source has no room.
    bool sumGlowLayersOverWedge(const MirrorLayout &layout, int layerCount, float step);
    void beginOrtho2D();
    void endOrtho2D();

    // Snapshot (snapshot.cpp): the viewport as snap_<width>_x_<height>_<n>.png in the working
    // directory.
    void saveSnapshot();

    const Program &program;              // the program the stage draws for

    // The clock, the layouts and the glide, and the generator; and what the scene sees.
    TimeLine timeLine;
    SceneContext sceneContext;
    Scene *scene = nullptr;              // owned; null only when it could not be allocated
    int sceneIndex = 0;                  // which scene the program's createScene builds: always 0
    int width = 0;                       // viewport size in pixels
    int height = 0;
    bool mirroringActive = false;        // this frame draws rotated and mirrored wedges
    bool useDepthTest = false;
    bool mirrorOff = false;              // the user's switch against mirroring (key M)
    bool glowOff = true;                 // the user's switch against the glow (key S)
    // Draw the light way: each wedge image composed from one drawing of the scene, where the
    // frame allows it. Off, every wedge image is the scene drawn again (the exact way).
    bool lightWay = false;
    bool wayByCost = false;              // lightWay chosen for each frame by what it costs
private:
    // Pixel columns left … right and rows bottom … top of a frame's grid.
    struct Box {
        int left = 0, right = 0, bottom = 0, top = 0;
        int width() const { return right - left; }
        int height() const { return top - bottom; }
    };
    // A light-way source: the first wedge drawn at scale × the frame's pixels (square, as the
    // frame's are), turned a quarter left or not, in the box of the scaled frame's grid that
    // holds it and its margins; drawn into the buffer's lower-left corner and copied from
    // there into its texture. The wedge's triangle (the centre, the end of its downward edge,
    // the end of its far edge) in the box's pixels, and how far from the centre it reaches in
    // the frame's pixels.
    struct ComposeSource {
        float scale = 1.0f;
        Box box;
        bool turned = false;
        float corners[3][2] = {};
        float reach = 0.0f;
        unsigned int texture = 0;  // made on first use; goes with its context
        int textureWidth = 0;      // powers of two
        int textureHeight = 0;

        // Where the other lies, for a texture of this one's.
        void placeAs(const ComposeSource &other)
        {
            scale = other.scale;
            box = other.box;
            turned = other.turned;
            for (int i = 0; i < 3; ++i) {
                corners[i][0] = other.corners[i][0];
                corners[i][1] = other.corners[i][1];
            }
            reach = other.reach;
        }
    };
    enum class Turn { Either, Upright, Turned };

    bool composing = false;       // this frame's wedge images come from the source texture
    ComposeSource composeSource;  // the frame's
    ComposeSource glowSource;     // the glow's, drawn at its capture's scale; luminance
    ComposeSource glowSum;        // the glow's layers summed over glowSource's box; luminance
    std::vector<std::array<float, 2>> composeRays;  // the far ends of the wedges' edges

    int forcedClearFrames = kForcedClearFrames;  // still to come on this screen
    bool pausedByUser = false;                   // Space has paused the time line
    bool heldForPower = false;                   // the power supply has (--on-battery pause)
    // Both glow extensions were found in the stage's context, and the glow texture was made.
    // The glow uses neither extension; they only gate it.
    bool glowSupported = false;
    unsigned int glowTexture = 0;  // 128 × 128; goes with its context

    // The glow overlay's state, around its layers (glow.cpp), and its flat screen: 640 × 480
    // with y down over the viewport, or the viewport's pixels with y up.
    void beginGlowOverlay(unsigned int texture);
    void endGlowOverlay();
    void beginFlatPixels(int width, int height);
    float glowSourceScale() const;
    bool drawGlowSource(const MirrorLayout &layout, Turn turn);
    // The light way's summed layers over the frame's source, in its box (glow.cpp).
    void laySummedGlowOverSource();

    // The light way's sources (composed_wedges.cpp): where one lies at a scale (false where it
    // has no room in the buffer), its scene drawn into the corner, the corner kept in its
    // texture; every wedge image, each a triangle of its texture, into the viewport set.
    bool placeSource(const MirrorLayout &layout, float scale, Turn turn,
                     ComposeSource &source) const;
    void drawSourceScene(const MirrorLayout &layout, const ComposeSource &source);
    void keepSource(ComposeSource &source, draw::Texels texels);
    void composeWedges(const MirrorLayout &layout, const ComposeSource &source);
    bool closesCircle(const MirrorLayout &layout) const;
    void setViewportAndProjection();
    void clearCorner(int width, int height);
    // This frame captures and lays over the glow: the scene wants it, the driver allows it,
    // and the user's switch does not hold it off.
    bool glowInUse();
};

// Test seam: while set, initGlow reads this text instead of the driver's extension string.
// Null gives the driver's back.
void replaceExtensionString(const char *extensions);
