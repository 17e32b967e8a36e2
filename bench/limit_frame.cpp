// A limit frame: the stage's own frame, with a stand-in scene that sends its sprites as arrays.
#include "limit_frame.h"

#include <GL/gl.h>

#include <utility>

LimitScene::LimitScene(Scene &real, std::function<int()> place, const SpriteArrays &arrays)
    : real(real), place(std::move(place)), arrays(arrays)
{
}

void LimitScene::update(SceneContext &context)
{
    real.update(context);
    vertexCount = place();
}

void LimitScene::draw(const SceneContext &)
{
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions);
    glColorPointer(4, GL_FLOAT, 0, arrays.colours);
    glTexCoordPointer(2, GL_FLOAT, 0, arrays.texCoords);
    glDrawArrays(GL_QUADS, 0, vertexCount);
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

void renderLimitFrameWith(Kaleidoscope &stage, const CounterReading &now,
                          const std::function<int()> &place, const SpriteArrays &arrays)
{
    Scene *own = stage.scene;
    LimitScene standIn(*own, place, arrays);
    stage.scene = &standIn;
    stage.renderFrame(kMirrorRequested, now);
    stage.scene = own;
}
