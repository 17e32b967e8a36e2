// A limit frame: renderFrame's order of work, with the scene's draw replaced.
#include "limit_frame.h"

#include "scenes/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// drawMirrored's passes, with drawSprites in place of the scene's draw.
void drawWedges(Kaleidoscope &stage, const MirrorLayout &layout,
                const std::function<void()> &drawSprites)
{
    glPushMatrix();
    stage.scene->beginDraw();
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int i = 0; i < layout.wedgeCount; i += 2) {
        glPushMatrix();
        glRotatef(static_cast<float>(i) * layout.wedgeAngle, 0.0f, 0.0f, 1.0f);
        glFrontFace(GL_CCW);
        glClipPlane(GL_CLIP_PLANE0, layout.clipPlane0);
        glClipPlane(GL_CLIP_PLANE1, layout.clipPlane1);
        drawSprites();
        glScalef(-1.0f, 1.0f, 1.0f);
        glFrontFace(GL_CW);
        glClipPlane(GL_CLIP_PLANE0, layout.clipPlane0);
        glClipPlane(GL_CLIP_PLANE1, layout.clipPlane1);
        drawSprites();
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glFrontFace(GL_CCW);
    glPopMatrix();
    stage.scene->endDraw();
}

// The limit's own capture target: the stage keeps its glow texture to itself. Copying into it
// costs what the stage's copy costs.
GLuint captureTexture()
{
    static GLuint texture = 0;
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, 4, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    return texture;
}

} // namespace

void renderLimitFrameWith(Kaleidoscope &stage, bool glow, const std::function<void()> &prepare,
                          const std::function<void()> &drawSprites)
{
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 5.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    stage.advance();
    const MirrorLayout &layout = stage.transitionStep();
    prepare();
    if (glow) {
        glViewport(0, 0, 128, 128);
        drawWedges(stage, layout, drawSprites);
        glBindTexture(GL_TEXTURE_2D, captureTexture());
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 0, 0, 128, 128, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, stage.width, stage.height);
    }
    drawWedges(stage, layout, drawSprites);
    if (glow)
        stage.drawGlow(12, 0.02f);
    glFlush();
}
