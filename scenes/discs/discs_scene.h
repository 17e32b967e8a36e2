// DiscsScene: a hundred masked discs, each living 20 seconds, drifting across the wedge while
// it grows, spins and pulses between two colours. Two scene-wide levels, size and spin, glide
// between random targets from one rebirth to the next.
#pragma once

#include "stage/scene.h"
#include "stage/vector3.h"

class DiscsScene;
struct ImageTexture;

constexpr int kDiscCount = 100;

// One disc. Every value is single precision but its birth, a moment on the stage's time line
// (kept as the time line keeps its moments: keptMoment).
struct Disc {
    Vector3 position;     // centre in the scene's model space; x travels, y and z stay
    float life;           // fraction 0 … 1 of the 20-second life
    double birthTime;     // the moment at which life was 0
    float size;           // 0.25 … 0.5; the drawn half-side is 3 × life × size
    float spin;           // degrees over one whole life, at least 720
    float angle;          // degrees now: spin × life
    float texU, texV;     // left and top edge of the texture window, texture coordinates
    float texWidth, texHeight;
    float baseColour[4];  // the first pulse colour: red, green, blue, alpha
    float colourSwing[4]; // the second pulse colour minus the first
    // This frame's colour and scale, worked out once by update for all the wedge images the
    // frame draws the disc in.
    float frameColour[4];
    float frameScale;

    // Starts the disc at phase (a fraction of its life) with fresh random looks.
    void spawn(DiscsScene &discs, SceneContext &context, float phase);
    // New random looks, keeping the part of the life that has already run.
    void respawn(DiscsScene &discs, SceneContext &context);
    // Moves the disc to the context's seconds; a disc past its life is reborn.
    void update(DiscsScene &discs, SceneContext &context);
    void draw() const;
};

class DiscsScene : public Scene {
public:
    DiscsScene() = default;
    ~DiscsScene() override;

    void init(SceneContext &context) override;
    void update(SceneContext &context) override;
    void draw(const SceneContext &context) override;
    void beginDraw() override;
    void endDraw() override;
    bool wantsGlow() override;
    bool testsDepth() override;
    bool exactWayCheaper(long pixels, int wedges) override;
    int placeCorners(const SceneContext &context, const SpriteCorners &into) const override;

    // The scene-wide levels and the discs, on the texture already loaded: init's arithmetic,
    // which needs no OpenGL.
    void spawnDiscs(SceneContext &context);
    // Advances the level glide by one rebirth; at a glide's end starts the next.
    void stepDrift(SceneContext &context);

    Disc *discArray = nullptr;  // kDiscCount discs; owned
    float baseSize = 0.0f;      // size level, 0.001 … 0.25
    float baseSpin = 0.0f;      // spin level, degrees per life, 0 … 3200
    int glideStep = 0;          // rebirths since the current glide began
    int glideLength = 0;        // rebirths the glide lasts, 1 … 100; 0 before the first
    bool sameForAll = false;    // reborn discs take the levels exactly, not random parts
    float sizeFrom = 0.0f;      // the levels when the glide began
    float spinFrom = 0.0f;
    float sizeChange = 0.0f;    // glide target minus the level it began at; 0 holds the level
    float spinChange = 0.0f;
    ImageTexture *texture = nullptr;  // the disc mask; owned
};
