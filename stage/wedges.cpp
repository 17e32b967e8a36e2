// Wedge drawing: the scene once per wedge image, every second image mirrored, each cut to its
// wedge by two clip planes.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include <GL/gl.h>

// Pass i draws the scene's sector [270°, 270° + a] turned by i·a, then, mirrored about the
// turned vertical axis, its neighbour [270° + (i − 1)·a, 270° + i·a]: a pass fills two
// wedges, and for the stage's seven layouts the passes cover the circle once.
void Kaleidoscope::drawMirrored(const MirrorLayout &layout)
{
    if (composing) {
        composeWedges(layout);  // the light way: the scene was drawn once already
        return;
    }
    glPushMatrix();
    scene->beginDraw();
    if (scene->clipsWedges() && mirroringActive) {
        glEnable(GL_CLIP_PLANE0);
        glEnable(GL_CLIP_PLANE1);
    }

    for (int i = 0; i < layout.wedgeCount; i += 2) {
        glPushMatrix();
        glRotatef(static_cast<float>(i) * layout.wedgeAngle, 0.0f, 0.0f, 1.0f);
        glFrontFace(GL_CCW);
        // Planes are given in the coordinates current at the call, so they turn with the wedge.
        glClipPlane(GL_CLIP_PLANE0, layout.clipPlane0);
        glClipPlane(GL_CLIP_PLANE1, layout.clipPlane1);
        scene->draw();
        if (mirroringActive) {
            // The mirror image winds the other way: clockwise faces are its front faces.
            glScalef(-1.0f, 1.0f, 1.0f);
            glFrontFace(GL_CW);
            glClipPlane(GL_CLIP_PLANE0, layout.clipPlane0);
            glClipPlane(GL_CLIP_PLANE1, layout.clipPlane1);
            scene->draw();
        }
        glPopMatrix();
        if (!mirroringActive)
            break;  // one copy, unrotated and unclipped
    }

    // Whatever was switched on, by us or by the scene, the planes are off afterwards.
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_CLIP_PLANE2);
    glFrontFace(GL_CCW);
    glPopMatrix();
    scene->endDraw();
}
