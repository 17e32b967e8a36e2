// The parts of a limit frame that do not depend on the scene.
#pragma once

#include "scenes/scene.h"
#include "stage/kaleidoscope.h"

#include <functional>

// Stands in for the real scene while a limit frame is drawn: everything goes to the real scene
// but the drawing of the sprites, which are placed once after each update and then sent as
// arrays, one draw per wedge image.
class LimitScene : public Scene {
public:
    LimitScene(Scene &real, std::function<void()> place, std::function<void()> drawSprites);

    void update() override;
    void draw() override;
    void beginDraw() override;
    void endDraw() override;
    bool clipsWedges() override;
    bool keepsFrame() override;
    bool wantsGlow() override;
    bool allowsMirror() override;

private:
    Scene &real;
    std::function<void()> place, drawSprites;
};

// One frame exactly as the stage draws it (its own renderFrame), with the scene's sprites
// placed by place and sent by drawSprites.
void renderLimitFrameWith(Kaleidoscope &stage, const std::function<void()> &place,
                          const std::function<void()> &drawSprites);
