// The stage: construction, size changes and the order of work inside one frame.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include "draw/draw.h"

namespace {

// The glow laid over each frame: twelve layers, each zooming into the glow texture by another
// 0.02 of its width on every side, so the light fans out from the centre.
constexpr int kGlowLayers = 12;
constexpr float kGlowStep = 0.02f;  // texture coordinates

} // namespace

Kaleidoscope::Kaleidoscope(const Program &program, int width, int height,
                           const CounterReading &now, std::time_t calendarSecond,
                           const StartState &start, int screen, const StageCarry *carried)
    : program(program), timeLine(calendarSecond, screen), sceneContext(timeLine, program.image, this->width, this->height)
{
    if (carried) {
        timeLine.carryOn(carried->clock, carried->glide);
        forcedClearFrames = carried->forcedClearFrames;
        pausedByUser = carried->pausedByUser;
        heldForPower = carried->heldForPower;
    }

    this->width = width;
    this->height = height;
    mirrorOff = !start.mirror;
    glowOff = !start.glow;
    lightWay = start.light;
    wayByCost = start.wayByCost;
    setViewportAndProjection();
    sceneIndex = 0;
    mirroringActive = true;
    useDepthTest = true;
    timeLine.begin(start.layout, now);
    timeLine.setSpeed(start.speed, now);

    scene = program.createScene(sceneIndex);
    if (scene)
        scene->init(sceneContext);

    if (useDepthTest) {
        draw::clearDepthTo(1.0);
        draw::enable(draw::Feature::DepthTest);
        draw::depthPassesLessOrEqual();
        draw::nicestPerspective();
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
    return StageCarry{timeLine.origin(), timeLine.currentGlide(), forcedClearFrames, pausedByUser,
                      heldForPower};
}

void Kaleidoscope::resize(int width, int height)
{
    this->width = width;
    this->height = height;
    setViewportAndProjection();
}

void Kaleidoscope::setViewportAndProjection()
{
    draw::viewport(0, 0, width, height);
    draw::useMatrices(draw::Matrices::Projection);
    draw::loadIdentity();
    draw::perspective(90.0, viewportAspect(), 1.0, 20.0);
    // The modelview matrix stays current for the rest of the run.
    draw::useMatrices(draw::Matrices::Modelview);
}

void Kaleidoscope::renderFrame(std::uint32_t flags, const CounterReading &now)
{
    // A scene that keeps its frame is drawn over the last one, unless the screen's first frames
    // are still to be cleared or the glow, which needs a clean back buffer, is in use.
    const bool fullClear = !scene->keepsFrame() || forcedClearFrames != 0 || glowInUse();
    // The way that costs less, for the layout on screen or the one a glide goes to: the glow
    // costs the exact way many times what it costs the light way.
    if (wayByCost)
        lightWay = glowInUse() || !scene->exactWayCheaper(static_cast<long>(width) * height,
                                                          timeLine.currentLayout().wedgeCount);

    mirroringActive = (flags & kMirrorRequested) != 0;
    if (!scene->allowsMirror() || mirrorOff)
        mirroringActive = false;

    if (fullClear) {
        draw::drawInto(draw::Buffer::Back);
        // The exact way clears as it always has; the light way leaves alone a depth buffer
        // that its scene never tests, which is a share of the rasteriser's frame.
        draw::clear(lightWay && !scene->testsDepth() ? draw::Clear::ColourOnly
                                                     : draw::Clear::ColourAndDepth);
    } else {
        // The colour of earlier frames stays; the new frame goes straight into the visible buffer.
        draw::drawInto(draw::Buffer::Front);
        draw::clear(draw::Clear::DepthOnly);
    }
    if (forcedClearFrames > 0)
        --forcedClearFrames;

    draw::loadIdentity();
    draw::lookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    advance(now);
    const MirrorLayout &layoutInUse = timeLine.transitionStep();
    const bool glow = glowInUse();
    // The light way needs the clean back buffer of a full clear for its corner. Its glow is
    // summed small over the first wedge and rides on the source into every wedge image; the
    // exact way lays every layer over the picture.
    composing = lightWay && fullClear && placeComposedSource(layoutInUse);
    const bool glowOnSource =
        composing && glow && sumGlowLayersOverWedge(layoutInUse, kGlowLayers, kGlowStep);
    if (composing)
        drawComposedSource(layoutInUse, glowOnSource);
    if (glow && !glowOnSource)
        captureGlowSource(layoutInUse);  // before the picture: it clears the buffer again
    drawMirrored(layoutInUse);
    if (glow && !glowOnSource)
        drawGlow(kGlowLayers, kGlowStep);
    composing = false;
    draw::flush();
}

void Kaleidoscope::advance(const CounterReading &now)
{
    timeLine.tickClock(now);
    scene->update(sceneContext);
}

void Kaleidoscope::togglePause(const CounterReading &now)
{
    pausedByUser = !pausedByUser;
    timeLine.setPaused(pausedByUser || heldForPower, now);
}

void Kaleidoscope::holdForPower(bool held, const CounterReading &now)
{
    if (held == heldForPower)
        return;
    heldForPower = held;
    timeLine.setPaused(pausedByUser || heldForPower, now);
}

void Kaleidoscope::toggleMirror()
{
    mirrorOff = !mirrorOff;
}

void Kaleidoscope::toggleGlow()
{
    glowOff = !glowOff;
}
