// Scene: what the kaleidoscope shows inside one wedge, behind one interface. Each program
// builds its own through the createScene of its Program record (stage/program.h). A scene
// reaches its stage only through the context it is handed (stage/scene_context.h).
#pragma once

#include "stage/scene_context.h"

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

    // Scenes are released through the stage that holds them.
    virtual ~Scene();
};
