// Scene: what the kaleidoscope shows inside one wedge, behind one interface. Each program
// builds its own through the createScene of its Program record (stage/program.h). A scene
// reaches its stage only through the context it is handed (stage/scene_context.h).
#pragma once

#include "stage/scene_context.h"

// Arrays a scene places its sprites' corners into (Scene::placeCorners): capacity corners at
// most, each a position in the scene's model space, a colour and a texture coordinate.
struct SpriteCorners {
    float (*positions)[3];
    float (*colours)[4];
    float (*texCoords)[2];
    int capacity;
};

class Scene {
public:
    Scene() = default;
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Spawns the sprites, loads the texture, sets the clear colour. Once, with the context
    // current, the layouts built and the clock started.
    virtual void init(SceneContext &context);
    // Moves every sprite to the context's seconds. Once per frame, before anything is drawn.
    virtual void update(SceneContext &context);
    // Draws every sprite, once per wedge image; leaves matrices and state as it found them.
    virtual void draw(const SceneContext &context);
    // Sets the drawing state for a pass of wedge images: blending, culling, depth test,
    // texturing and the scene's texture.
    virtual void beginDraw();
    // Takes down what beginDraw set, after the pass: blending and texturing off; culling and
    // the depth test stay as the scene wants them between passes.
    virtual void endDraw();
    // Whether mirrored wedge images are cut to their wedge by the clip planes.
    virtual bool clipsWedges();
    // Whether each frame is drawn over the last one instead of into a cleared back buffer.
    virtual bool keepsFrame();
    // Whether the scene asks for the glow overlay.
    virtual bool wantsGlow();
    // Whether the scene may be mirrored at all.
    virtual bool allowsMirror();
    // Whether any of its passes tests depth: the light way clears no depth buffer for a scene
    // that never reads it.
    virtual bool testsDepth();
    // Whether drawing the scene again for every one of `wedges` wedge images, without the glow,
    // costs less than composing them from one drawing, in a picture of that many pixels (as the
    // benchmark measured it). No by default: the light way's cost follows the pixels alone.
    virtual bool exactWayCheaper(long pixels, int wedges);
    // What draw would send this frame, worked out on the CPU instead: every sprite's four
    // corners (those of scenes/sprite_quad.h) through the sprite's own translation, turn and
    // scale, in the sprite's colour; returns how many it placed. The benchmark's floor of a
    // frame sends them from there in one call per wedge image (bench/limit_frame.cpp).
    virtual int placeCorners(const SceneContext &context, const SpriteCorners &into) const;

    // Scenes are released through the stage that holds them.
    virtual ~Scene();
};
