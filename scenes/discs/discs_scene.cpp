// The discs scene, in the order its sibling scene keeps too: construction, init, the sprite
// operations, update and draw, the drawing state, and the scene-wide glide.
//
// All arithmetic is single precision, except where a unit random number u takes part: u is a
// double (see unit_random.h), and the value is rounded once, where it is stored. A moment on
// the stage's time line (its seconds, a disc's birth) is kept as the time line keeps its own
// (keptMoment); the span between two is rounded once into a float (spanBetween).
#include "discs_scene.h"

#include "images/jpeg_texture.h"
#include "scenes/sprite_quad.h"
#include "stage/time_line.h"
#include "stage/unit_random.h"

#include "draw/draw.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLifeSeconds = 20.0f;
constexpr float kLifePerSecond = 0.05f;
constexpr float kPhaseStep = 0.01010101f;  // 1/99: the lives at start spread over [0, 1]
constexpr float kLeastSpin = 720.0f;       // degrees: every disc turns at least twice
constexpr float kCellPixels = 64.0f;       // one shape of the mask
constexpr float kGrowth = 3.0f;
constexpr float kPulse = 25.132f;          // radians of cosine per life: four colour pulses

} // namespace

DiscsScene::~DiscsScene()
{
    delete[] discArray;
    delete texture;
}

void DiscsScene::init(SceneContext &context)
{
    // The texture first: a disc's texture window is measured in the mask's pixels.
    texture = new ImageTexture{};
    loadResourceTexture(*texture, context.image());
    draw::disable(draw::Feature::Lighting);
    spawnDiscs(context);
    draw::clearColour(0.0f, 0.0f, 0.0f, 1.0f);
}

void DiscsScene::spawnDiscs(SceneContext &context)
{
    crt::Random &random = context.random();
    baseSize = static_cast<float>(0.001f + 0.249f * unitRandom(random));
    baseSpin = static_cast<float>(3200.0f * unitRandom(random));
    sameForAll = unitRandom(random) < 0.5;
    discArray = new Disc[kDiscCount];
    for (int i = 0; i < kDiscCount; ++i)
        discArray[i].spawn(*this, context, static_cast<float>(i) * kPhaseStep);  // the last rounds to exactly 1
}

void Disc::spawn(DiscsScene &discs, SceneContext &context, float phase)
{
    life = phase;
    respawn(discs, context);
}

void Disc::respawn(DiscsScene &discs, SceneContext &context)
{
    crt::Random &random = context.random();
    birthTime = keptMoment(context.seconds() - life * kLifeSeconds);

    if (discs.sameForAll) {
        spin = discs.baseSpin;
        size = discs.baseSize + 0.25f;
    } else {
        spin = static_cast<float>(2.0f * unitRandom(random) * discs.baseSpin);
        size = static_cast<float>(unitRandom(random) * discs.baseSize + 0.25f);
    }
    const int cell = 4 + randomBelow(random, 4);
    if (spin < kLeastSpin)
        spin = kLeastSpin;

    // The mask is four 64-pixel shapes side by side. Cells 4 … 7 lie one texture width to
    // the right; the texture repeats, so they show shapes 0 … 3. A mask that failed to load
    // has no size: its window is then measured as if it were one pixel, and nothing divides
    // by zero.
    const float maskWidth = static_cast<float>(std::max(discs.texture->width, 1));
    const float maskHeight = static_cast<float>(std::max(discs.texture->height, 1));
    texU = static_cast<float>(cell) * kCellPixels / maskWidth;
    texV = 0.0f;
    texWidth = kCellPixels / maskWidth;
    texHeight = kCellPixels / maskHeight;

    for (int channel = 0; channel < 3; ++channel)
        baseColour[channel] = static_cast<float>(unitRandom(random));
    baseColour[3] = static_cast<float>((unitRandom(random) + 1.0) * 0.5);  // alpha 0.5 … 1
    for (int channel = 0; channel < 4; ++channel)
        colourSwing[channel] = static_cast<float>(unitRandom(random) - baseColour[channel]);

    position.y = static_cast<float>(-2.4f * unitRandom(random));
    position.z = static_cast<float>(2.0f * unitRandom(random));
}

void Disc::update(DiscsScene &discs, SceneContext &context)
{
    // Read before a rebirth can choose a new layout: this update still uses the old one.
    const float edge = context.edgeLength();
    life = spanBetween(context.seconds(), birthTime) * kLifePerSecond;
    if (life > 1.0f) {
        life = life - std::trunc(life);  // a long pause keeps only the fraction
        discs.stepDrift(context);
        respawn(discs, context);
    }
    position.x = kGrowth * edge * life - edge;  // from −E at birth to 2E at the end
    angle = spin * life;

    // 1 at birth, the second colour; down to 0, the first, and back, four times a life.
    const float w = (std::cos(kPulse * life) + 1.0f) * 0.5f;
    for (int channel = 0; channel < 4; ++channel)
        frameColour[channel] = baseColour[channel] + w * colourSwing[channel];
    frameScale = life * kGrowth * size;
}

void Disc::draw() const
{
    draw::pushMatrix();
    draw::translate(position.x, position.y, position.z);
    draw::rotate(-angle, 0.0f, 0.0f, 1.0f);
    draw::scale(frameScale, frameScale, 1.0f);
    draw::begin(draw::Shape::Quads);
    draw::colour(frameColour[0], frameColour[1], frameColour[2], frameColour[3]);
    sendSpriteCorners(texU, texV, texWidth, texHeight);  // the top of the mask at the top
    draw::end();
    draw::popMatrix();
}

// Each disc as draw sends it: translated, turned by −angle, scaled by frameScale in x and y.
int DiscsScene::placeCorners(const SceneContext &, const SpriteCorners &into) const
{
    int placed = 0;
    for (int i = 0; i < kDiscCount; ++i) {
        const Disc &d = discArray[i];
        placed = placeSpriteCorners(into, placed, d.position.x, d.position.y, d.position.z,
                                    -d.angle, d.frameScale, d.frameScale, d.frameColour, d.texU,
                                    d.texV, d.texWidth, d.texHeight);
    }
    return placed;
}

void DiscsScene::update(SceneContext &context)
{
    for (int i = 0; i < kDiscCount; ++i)
        discArray[i].update(*this, context);
}

void DiscsScene::draw(const SceneContext &)
{
    for (int i = 0; i < kDiscCount; ++i)
        discArray[i].draw();
}

// Discs blend over each other in array order, whatever their depth; the mask multiplies each
// disc's alpha.
void DiscsScene::beginDraw()
{
    draw::enable(draw::Feature::Blending);
    draw::blend(draw::Blend::Over);
    draw::enable(draw::Feature::Culling);
    draw::cullBackFaces();
    draw::disable(draw::Feature::DepthTest);
    draw::enable(draw::Feature::Texturing);
    draw::bindTexture(texture->textureId);
    draw::textureModulates();
}

// Depth testing stays off and culling on.
void DiscsScene::endDraw()
{
    draw::disable(draw::Feature::Blending);
    draw::disable(draw::Feature::Texturing);
}

bool DiscsScene::wantsGlow()
{
    return true;
}

// Its pass turns the depth test off (beginDraw): the discs blend in their order alone.
bool DiscsScene::testsDepth()
{
    return false;
}

// The hundred discs drawn again for every wedge cost about the same whatever the picture's
// size, the light way's composition grows with its pixels: on a large picture with few wedges
// the exact way costs less (bench/RESULTS.md, "Both ways at every size"). Up to so many pixels,
// the light way costs less from so many wedges on; above the last size, never up to 22.
bool DiscsScene::exactWayCheaper(long pixels, int wedges)
{
    static const struct {
        long pixels;
        int lightFrom;
    } kRows[] = {{640L * 640, 10}, {1024L * 768, 12}, {1920L * 1080, 16}, {2560L * 1440, 18}};
    for (const auto &row : kRows)
        if (pixels <= row.pixels)
            return wedges < row.lightFrom;
    return true;
}

// A glide is counted in rebirths, about five a second. It either holds a level or sends it
// into the other half of its range, and eases in and out, so the levels never jump.
void DiscsScene::stepDrift(SceneContext &context)
{
    crt::Random &random = context.random();
    ++glideStep;
    if (glideStep > glideLength) {
        glideStep = 0;
        glideLength = 1 + randomBelow(random, 100);
        sameForAll = unitRandom(random) < 0.5;
        if (unitRandom(random) < 0.1f)
            context.requestNewLayout();

        sizeFrom = baseSize;
        if (unitRandom(random) < 0.5) {
            double target = 0.001f + 0.1245f * unitRandom(random);
            if (baseSize < 0.1255f)  // strictly below: the size test is strict
                target += 0.1245f;
            sizeChange = static_cast<float>(target - sizeFrom);
        } else {
            sizeChange = 0.0f;
        }

        spinFrom = baseSpin;
        if (unitRandom(random) < 0.5) {
            double target = 1600.0f * unitRandom(random);
            if (baseSpin <= 1600.0f)  // the spin test is not strict
                target += 1600.0f;
            spinChange = static_cast<float>(target - spinFrom);
        } else {
            spinChange = 0.0f;
        }
    }
    const float t = static_cast<float>(glideStep) / static_cast<float>(glideLength);
    // Smoothstep, multiplied in this order on purpose: the layout glide's smoothstep
    // (transitions.cpp) multiplies in another, and in single precision the two orders give
    // different floats. Each keeps the order the programs have always used.
    const float s = t * t * (3.0f - 2.0f * t);
    baseSize = sizeFrom + s * sizeChange;
    baseSpin = spinFrom + s * spinChange;
}
