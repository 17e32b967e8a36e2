// A limit frame: the stage's own frame, with a stand-in scene that sends its sprites as arrays.
#include "limit_frame.h"

#include <GL/gl.h>

namespace {

// Room for every corner a scene places: the discs' hundred sprites, with room to spare.
constexpr int kCorners = 4096;
float positions[kCorners][3];
float colours[kCorners][4];
float texCoords[kCorners][2];

} // namespace

LimitScene::LimitScene(Scene &real, const SpriteCorners &arrays) : real(real), arrays(arrays) {}

void LimitScene::update(SceneContext &context)
{
    real.update(context);
    vertexCount = real.placeCorners(context, arrays);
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

void renderLimitFrame(Kaleidoscope &stage, const CounterReading &now)
{
    Scene *own = stage.scene;
    LimitScene standIn(*own, {positions, colours, texCoords, kCorners});
    stage.scene = &standIn;
    stage.renderFrame(kMirrorRequested, now);
    stage.scene = own;
}
