// The parts of a limit frame that do not depend on the scene.
#pragma once

#include "stage/scene.h"
#include "stage/kaleidoscope.h"

#include <functional>

// Where a scene's limit places its sprites' corners, one after the other, four to a sprite.
struct SpriteArrays {
    const float (*positions)[3];
    const float (*colours)[4];
    const float (*texCoords)[2];
};

// Stands in for the real scene while a limit frame is drawn: everything goes to the real scene
// but the drawing of the sprites, which place puts into the arrays once after each update
// (answering how many corners it put there); they are sent in one draw per wedge image.
class LimitScene : public Scene {
public:
    LimitScene(Scene &real, std::function<int()> place, const SpriteArrays &arrays);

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
    std::function<int()> place;
    SpriteArrays arrays;
    int vertexCount = 0;
};

// One frame exactly as the stage draws it (its own renderFrame), with the scene's sprites
// placed into arrays by place and sent from there.
void renderLimitFrameWith(Kaleidoscope &stage, const CounterReading &now,
                          const std::function<int()> &place, const SpriteArrays &arrays);
