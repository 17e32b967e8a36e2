// A limit frame: the stage's own frame, with a stand-in scene that sends its sprites as arrays.
#include "limit_frame.h"

#include <GL/gl.h>

#include <utility>

LimitScene::LimitScene(Scene &real, std::function<void()> place, std::function<void()> drawSprites)
    : Scene(real.stage), real(real), place(std::move(place)), drawSprites(std::move(drawSprites))
{
}

void LimitScene::update()
{
    real.update();
    place();
}

void LimitScene::draw()
{
    drawSprites();
}

void LimitScene::beginDraw()
{
    real.beginDraw();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void LimitScene::endDraw()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    real.endDraw();
}

bool LimitScene::clipsWedges() { return real.clipsWedges(); }
bool LimitScene::keepsFrame() { return real.keepsFrame(); }
bool LimitScene::wantsGlow() { return real.wantsGlow(); }
bool LimitScene::allowsMirror() { return real.allowsMirror(); }

void renderLimitFrameWith(Kaleidoscope &stage, const std::function<void()> &place,
                          const std::function<void()> &drawSprites)
{
    Scene *own = stage.scene;
    LimitScene standIn(*own, place, drawSprites);
    stage.scene = &standIn;
    stage.renderFrame(kMirrorRequested);
    stage.scene = own;
}
