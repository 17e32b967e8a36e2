// The clouds scene, in the order its sibling scene keeps too: construction, init, the sprite
// operations, update and draw, and the drawing state. Unlike the discs it draws with depth
// testing on, keeps the texture environment the loader set, restarts a life at 0 rather than
// keeping the overrun, and has no scene-wide glide.
//
// All arithmetic is single precision, except where a unit random number u or the runtime's
// pow takes part: those are double, and the value is rounded once, where it is stored. A
// moment on the stage's time line (its seconds, a layer's birth) is kept as the time line keeps
// its own (keptMoment); a span between two is rounded once into a float (spanBetween).
#include "clouds_scene.h"

#include "images/jpeg_texture.h"
#include "scenes/sprite_quad.h"
#include "stage/time_line.h"
#include "stage/unit_random.h"

#include "draw/draw.h"

#include <cmath>

namespace {

constexpr float kLifeSeconds = 30.0f;
constexpr float kLifePerSecond = 0.033333335f;  // 1/30

// A layer's half-side, the same square for portrait and landscape viewports of the same
// proportions: kHalfSide times the longer side over the shorter.
float halfSideIn(const SceneContext &context)
{
    float aspect = context.aspect();
    if (aspect < 1.0f)
        aspect = 1.0f / aspect;
    return kHalfSide * aspect;
}

} // namespace

CloudsScene::~CloudsScene()
{
    delete[] layers;
    delete texture;
}

void CloudsScene::init(SceneContext &context)
{
    texture = new ImageTexture{};
    loadResourceTexture(*texture, context.image());
    draw::disable(draw::Feature::Lighting);
    spawnLayers(context);
    draw::clearColour(0.0f, 0.0f, 0.0f, 1.0f);
}

void CloudsScene::spawnLayers(SceneContext &context)
{
    layers = new CloudLayer[kLayerCount];
    layers[0].spawn(context, 0.0f);
    layers[1].spawn(context, 1.0f);
}

void CloudLayer::spawn(SceneContext &context, float index)
{
    life = 0.5f * index;
    texShift = 0.5f * index;
    respawn(context);
}

void CloudLayer::respawn(SceneContext &context)
{
    crt::Random &random = context.random();
    birthTime = keptMoment(context.seconds() - life * kLifeSeconds);
    for (float &channel : tint)
        channel = static_cast<float>(0.6f + 0.4f * unitRandom(random));
    zoomRange = static_cast<float>(2.0f + 8.0f * unitRandom(random));
}

// The window's side is zoomRange to the power 1 − 2 × life: zoomRange at birth, the image's
// full height at mid-life, 1/zoomRange at the end; always centred on (texShift + 0.5, 0.5).
// Its width in texture coordinates is a quarter of its height: a square on the 4 : 1 image.
void CloudLayer::update(SceneContext &context)
{
    life = spanBetween(context.seconds(), birthTime) * kLifePerSecond;
    if (life < 0.5f) {
        const float p = 2.0f * life;
        alpha = p;
        const float side = static_cast<float>(std::pow(static_cast<double>(zoomRange),
                                                       static_cast<double>(1.0f - p)));
        texWidth = 0.25f * side;
        texHeight = side;
    } else if (life < 1.0f) {
        const float p = 2.0f * life - 1.0f;
        alpha = 1.0f - p;
        const float side = static_cast<float>(std::pow(static_cast<double>(zoomRange),
                                                       static_cast<double>(p)));
        texWidth = 0.25f / side;
        texHeight = 1.0f / side;
    } else {
        alpha = 0.0f;  // the window stays as it was
    }
    if (life < 1.0f) {
        texU = texShift + 0.5f - texWidth / 2.0f;
        texV = 0.5f - texHeight / 2.0f;
    }
    if (life > 1.0f) {
        life = 0.0f;  // the new life starts now; the time run over is dropped
        respawn(context);
    }
}

float turnDegreesAt(double seconds)
{
    if (seconds < kFloatMomentsEnd)
        return static_cast<float>(seconds) * kDegreesPerSecond;
    return static_cast<float>(std::fmod(seconds * kDegreesPerSecond, 360.0));
}

void CloudLayer::draw(const SceneContext &context) const
{
    if (alpha == 0.0f)
        return;  // nothing drawn, no state changed
    draw::pushMatrix();
    draw::rotate(turnDegreesAt(context.seconds()), 0.0f, 0.0f, 1.0f);
    const float scale = halfSideIn(context);
    draw::scale(scale, scale, scale);
    draw::colour(tint[0], tint[1], tint[2], alpha);
    draw::begin(draw::Shape::Quads);
    sendSpriteCorners(texU, texV, texWidth, texHeight);
    draw::end();
    draw::popMatrix();
}

// Each layer with alpha as draw sends it: turned by the turn, scaled by the half-side.
int CloudsScene::placeCorners(const SceneContext &context, const SpriteCorners &into) const
{
    const float scale = halfSideIn(context);
    const float turn = turnDegreesAt(context.seconds());
    int placed = 0;
    for (int i = 0; i < kLayerCount; ++i) {
        const CloudLayer &layer = layers[i];
        if (layer.alpha == 0.0f)
            continue;
        const float colour[4] = {layer.tint[0], layer.tint[1], layer.tint[2], layer.alpha};
        placed = placeSpriteCorners(into, placed, 0.0f, 0.0f, 0.0f, turn, scale, scale, colour,
                                    layer.texU, layer.texV, layer.texWidth, layer.texHeight);
    }
    return placed;
}

void CloudsScene::update(SceneContext &context)
{
    for (int i = 0; i < kLayerCount; ++i)
        layers[i].update(context);
}

// Layer 1 over layer 0: at the same depth, it passes the stage's less-or-equal depth test.
void CloudsScene::draw(const SceneContext &context)
{
    for (int i = 0; i < kLayerCount; ++i)
        layers[i].draw(context);
}

// The texture environment stays the loader's: the texture modulates, so each layer shows its
// tint, its alpha multiplied by the cloud image.
void CloudsScene::beginDraw()
{
    draw::enable(draw::Feature::Blending);
    draw::blend(draw::Blend::Over);
    draw::enable(draw::Feature::Culling);
    draw::cullBackFaces();
    draw::enable(draw::Feature::DepthTest);
    draw::enable(draw::Feature::Texturing);
    draw::bindTexture(texture->textureId);
}

// Depth testing stays on and culling on.
void CloudsScene::endDraw()
{
    draw::disable(draw::Feature::Blending);
    draw::disable(draw::Feature::Texturing);
}
