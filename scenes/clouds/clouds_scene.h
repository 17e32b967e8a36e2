// CloudsScene: two large cloud layers, each a square over the kaleidoscope's centre textured
// with a window into the cloud image. A layer lives 30 seconds: it zooms steadily into the
// image while it fades in and out again; the two are half a life apart and turn slowly.
#pragma once

#include "stage/scene.h"

struct ImageTexture;

constexpr int kLayerCount = 2;
constexpr float kDegreesPerSecond = 1.5f;  // the layers' turn: a whole turn every 240 seconds
constexpr float kHalfSide = 7.75f;         // of a layer's square, times the viewport's longer
                                           // side over its shorter

// One layer. Every value is single precision but its birth, a moment on the stage's time line
// (kept as the time line keeps its moments: keptMoment).
struct CloudLayer {
    float life;              // fraction 0 … 1 of the 30-second life
    double birthTime;        // the moment at which life was 0
    float texU, texV;        // left and top edge of the texture window, texture coordinates
    float texWidth, texHeight;
    float tint[3];           // red, green, blue, each 0.6 … 1
    float alpha;             // opacity 0 … 1: up over the first half of the life, down over the second
    float texShift;          // horizontal offset of the window's centre: 0 or 0.5
    float zoomRange;         // 2 … 10: the window's side runs from zoomRange to 1/zoomRange

    // Starts layer number index (0 or 1) half a life after the one before.
    void spawn(SceneContext &context, float index);
    // A new tint and zoom range, from the life the layer has now.
    void respawn(SceneContext &context);
    // Moves the layer to the context's seconds; a layer past its life starts a new one.
    void update(SceneContext &context);
    void draw(const SceneContext &context) const;
};

// How far the layers have turned at a moment, in degrees. For the first 4.5 hours (the
// moments kept as floats) the float product the programs have always turned by; beyond, the
// turn less its whole turns, 0 … 360, so that it stays as fine after a year as at first.
float turnDegreesAt(double seconds);

class CloudsScene : public Scene {
public:
    CloudsScene() = default;
    ~CloudsScene() override;

    void init(SceneContext &context) override;
    void update(SceneContext &context) override;
    void draw(const SceneContext &context) override;
    void beginDraw() override;
    void endDraw() override;
    int placeCorners(const SceneContext &context, const SpriteCorners &into) const override;

    // Both layers, half a life apart: init's arithmetic, which needs no OpenGL.
    void spawnLayers(SceneContext &context);

    CloudLayer *layers = nullptr;     // kLayerCount layers; owned
    ImageTexture *texture = nullptr;  // the cloud image; owned
};
