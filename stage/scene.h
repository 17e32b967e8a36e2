// Scene: what the kaleidoscope shows inside one wedge, behind one interface. Each program
// builds its own through the createScene of its Program record (stage/program.h).
#pragma once

class Kaleidoscope;

class Scene {
public:
    explicit Scene(Kaleidoscope &stage);

    // Spawns the sprites, loads the texture, sets the clear colour. Once, with the context
    // current, the layouts built and the clock started.
    virtual void init();
    // Moves every sprite to the stage's seconds. Once per frame, before anything is drawn.
    virtual void update();
    // Draws every sprite, once per wedge image; leaves matrices and state as it found them.
    virtual void draw();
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

    // The stage that created the scene and outlives it: the sprite operations reach the
    // stage's clock, size, layout and random generator through their scene.
    Kaleidoscope &stage;
};
