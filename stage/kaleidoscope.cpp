// The stage: construction, size changes and the order of work inside one frame.
#include "kaleidoscope.h"

#include "platform/crt_time.h"
#include "stage/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

// Seeds of the stages drawn beside the first (other monitors) lie this far apart, so that
// up to 256 of them all draw different sequences.
constexpr unsigned int kSeedStride = 101;

// The glow laid over each frame: twelve layers, each zooming into the glow texture by another
// 0.02 of its width on every side, so the light fans out from the centre.
constexpr int kGlowLayers = 12;
constexpr float kGlowStep = 0.02f;  // texture coordinates

} // namespace

Kaleidoscope::Kaleidoscope(const Program &program, int width, int height, const StartState &start,
                           int screen, const StageCarry *carried)
    : program(program)
{
    // Only 256 seeds: the seed repeats every 256 seconds. The first value is thrown away.
    const auto second = static_cast<unsigned int>(crt::time(nullptr) % 256);
    random.srand((second + kSeedStride * static_cast<unsigned int>(screen)) % 256);
    random.rand();
    if (carried) {
        clockOrigin = carried->clock;
        glide = carried->glide;
        forcedClearFrames = carried->forcedClearFrames;
    }

    this->width = width;
    this->height = height;
    mirrorOff = !start.mirror;
    glowOff = !(start.glow && program.hasGlowToggle);
    lightWay = start.light;
    setViewportAndProjection();
    sceneIndex = 0;

    for (int wedges = 10; wedges < 24; wedges += 2)
        initLayout(layouts[(wedges - 10) / 2], 360.0f / static_cast<float>(wedges));
    if (start.layout == kAnyLayout)
        selectRandomLayout(false);
    else
        selectLayout(start.layout - 1, false);

    mirroringActive = true;
    useDepthTest = true;
    startClock();

    scene = program.createScene(sceneIndex, *this);
    if (scene)
        scene->init();

    if (useDepthTest) {
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    }
    initGlow();
}

// Runs after the window's context is gone: no OpenGL here. The scene's texture went with its
// context.
Kaleidoscope::~Kaleidoscope()
{
    delete scene;
}

StageCarry Kaleidoscope::handOver() const
{
    return StageCarry{clockOrigin, glide, forcedClearFrames};
}

void Kaleidoscope::resize(int width, int height)
{
    this->width = width;
    this->height = height;
    setViewportAndProjection();
}

float Kaleidoscope::viewportAspect() const
{
    return static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
}

void Kaleidoscope::setViewportAndProjection()
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, viewportAspect(), 1.0, 20.0);
    // The modelview matrix stays current for the rest of the run.
    glMatrixMode(GL_MODELVIEW);
}

void Kaleidoscope::renderFrame(std::uint32_t flags)
{
    // A scene that keeps its frame is drawn over the last one, unless the screen's first frames
    // are still to be cleared or the glow, which needs a clean back buffer, is in use.
    const bool fullClear = !scene->keepsFrame() || forcedClearFrames != 0 || glowInUse();

    mirroringActive = (flags & kMirrorRequested) != 0;
    if (!scene->allowsMirror() || mirrorOff)
        mirroringActive = false;

    if (fullClear) {
        glDrawBuffer(GL_BACK);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // The colour of earlier frames stays; the new frame goes straight into the visible buffer.
        glDrawBuffer(GL_FRONT);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (forcedClearFrames > 0)
        --forcedClearFrames;

    glLoadIdentity();
    gluLookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    advance();
    const MirrorLayout &layoutInUse = transitionStep();
    // The light way needs the clean back buffer of a full clear for its corner.
    composing = lightWay && fullClear && drawComposedSource(layoutInUse);
    if (glowInUse())
        captureGlowSource(layoutInUse);  // before the picture: it clears the buffer again
    drawMirrored(layoutInUse);
    if (glowInUse())
        drawGlow(kGlowLayers, kGlowStep);
    composing = false;
    glFlush();
}

void Kaleidoscope::advance()
{
    tickClock();
    scene->update();
}

void Kaleidoscope::toggleMirror()
{
    mirrorOff = !mirrorOff;
}

void Kaleidoscope::toggleGlow()
{
    glowOff = !glowOff;
}
