// The clouds scene, in the order its sibling scene keeps too: construction, init, the sprite
// operations, update and draw, and the drawing state. Unlike the discs it draws with depth
// testing on, keeps the texture environment the loader set, restarts a life at 0 rather than
// keeping the overrun, and has no scene-wide glide.
//
// All arithmetic is single precision, except where a unit random number u or the runtime's
// pow takes part: those are double, and the value is rounded once, where it is stored. A
// moment on the stage's time line (its seconds, a layer's birth) is a double too; a span
// between two, or the turn at one, is rounded once into a float.
#include "clouds_scene.h"

#include "images/jpeg_texture.h"
#include "scenes/sprite_quad.h"
#include "stage/kaleidoscope.h"
#include "stage/unit_random.h"

#include "draw/draw.h"

#include <cmath>

namespace {

constexpr float kLifeSeconds = 30.0f;
constexpr float kLifePerSecond = 0.033333335f;  // 1/30

} // namespace

CloudsScene::CloudsScene(Kaleidoscope &stage) : Scene(stage) {}

CloudsScene::~CloudsScene()
{
    delete[] layers;
    delete texture;
}

void CloudsScene::init()
{
    layers = new CloudLayer[kLayerCount];
    texture = new ImageTexture{};
    loadResourceTexture(*texture, stage.program.image);
    draw::disable(draw::Feature::Lighting);
    layers[0].spawn(*this, 0.0f);
    layers[1].spawn(*this, 1.0f);
    draw::clearColour(0.0f, 0.0f, 0.0f, 1.0f);
}

void CloudLayer::spawn(CloudsScene &clouds, float index)
{
    life = 0.5f * index;
    texShift = 0.5f * index;
    respawn(clouds);
}

void CloudLayer::respawn(CloudsScene &clouds)
{
    crt::Random &random = clouds.stage.random;
    birthTime = clouds.stage.seconds - life * kLifeSeconds;
    for (float &channel : tint)
        channel = static_cast<float>(0.6f + 0.4f * unitRandom(random));
    zoomRange = static_cast<float>(2.0f + 8.0f * unitRandom(random));
}

// The window's side is zoomRange to the power 1 − 2 × life: zoomRange at birth, the image's
// full height at mid-life, 1/zoomRange at the end; always centred on (texShift + 0.5, 0.5).
// Its width in texture coordinates is a quarter of its height: a square on the 4 : 1 image.
void CloudLayer::update(CloudsScene &clouds)
{
    life = static_cast<float>(clouds.stage.seconds - birthTime) * kLifePerSecond;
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
        respawn(clouds);
    }
}

float CloudsScene::turnDegrees() const
{
    return static_cast<float>(std::fmod(stage.seconds * kDegreesPerSecond, 360.0));
}

void CloudLayer::draw(const CloudsScene &clouds) const
{
    if (alpha == 0.0f)
        return;  // nothing drawn, no state changed
    const Kaleidoscope &stage = clouds.stage;
    draw::pushMatrix();
    draw::rotate(clouds.turnDegrees(), 0.0f, 0.0f, 1.0f);
    // Portrait and landscape viewports of the same proportions get the same square.
    float aspect = stage.viewportAspect();
    if (aspect < 1.0f)
        aspect = 1.0f / aspect;
    const float scale = kHalfSide * aspect;
    draw::scale(scale, scale, scale);
    draw::colour(tint[0], tint[1], tint[2], alpha);
    draw::begin(draw::Shape::Quads);
    sendSpriteCorners(texU, texV, texWidth, texHeight);
    draw::end();
    draw::popMatrix();
}

void CloudsScene::update()
{
    for (int i = 0; i < kLayerCount; ++i)
        layers[i].update(*this);
}

// Layer 1 over layer 0: at the same depth, it passes the stage's less-or-equal depth test.
void CloudsScene::draw()
{
    for (int i = 0; i < kLayerCount; ++i)
        layers[i].draw(*this);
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
