// The limit a frame is measured against: the same frame's geometry, from the same scene at the
// same clock, handed to OpenGL through vertex arrays in one draw per wedge image, with the same
// drawing state. The geometry is the scene's own (Scene::placeCorners). It lives here only; the
// programs never draw this way.
#pragma once

#include "stage/kaleidoscope.h"
#include "stage/scene.h"

// Stands in for the real scene while a limit frame is drawn: everything goes to the real scene
// but the drawing of the sprites, which the real scene places into the arrays once after each
// update; they are sent in one draw per wedge image.
class LimitScene : public Scene {
public:
    LimitScene(Scene &real, const SpriteCorners &arrays);

    void update(SceneContext &context) override;
    void draw(const SceneContext &context) override;
    void beginDraw() override;
    void endDraw() override;
    bool clipsWedges() override;
    bool keepsFrame() override;
    bool wantsGlow() override;
    bool allowsMirror() override;

private:
    Scene &real;
    SpriteCorners arrays;
    int vertexCount = 0;
};

// One frame as renderFrame draws it at the reading now (clear, camera, advance, glide step,
// glow when asked, wedges, overlay, glFlush), but with the sprites submitted as arrays.
void renderLimitFrame(Kaleidoscope &stage, const CounterReading &now);
