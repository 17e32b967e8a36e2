// Wedge drawing: the scene once per wedge image, every second image mirrored, each cut to its
// wedge by two clip planes.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include "draw/draw.h"

// Pass i draws the scene's sector [270°, 270° + a] turned by i·a, then, mirrored about the
// turned vertical axis, its neighbour [270° + (i − 1)·a, 270° + i·a]: a pass fills two
// wedges, and for the stage's seven layouts the passes cover the circle once.
void Kaleidoscope::drawMirrored(const MirrorLayout &layout)
{
    if (composing) {
        composeWedges(layout, composeSource);  // the light way: the scene was drawn once already
        return;
    }
    draw::pushMatrix();
    scene->beginDraw();
    if (scene->clipsWedges() && mirroringActive) {
        draw::enable(draw::Feature::ClipPlane0);
        draw::enable(draw::Feature::ClipPlane1);
    }

    for (int i = 0; i < layout.wedgeCount; i += 2) {
        draw::pushMatrix();
        draw::rotate(static_cast<float>(i) * layout.wedgeAngle, 0.0f, 0.0f, 1.0f);
        draw::frontFaces(draw::Winding::CounterClockwise);
        // Planes are given in the coordinates current at the call, so they turn with the wedge.
        draw::clipPlane(0, layout.clipPlane0);
        draw::clipPlane(1, layout.clipPlane1);
        scene->draw(sceneContext);
        if (mirroringActive) {
            // The mirror image winds the other way: clockwise faces are its front faces.
            draw::scale(-1.0f, 1.0f, 1.0f);
            draw::frontFaces(draw::Winding::Clockwise);
            draw::clipPlane(0, layout.clipPlane0);
            draw::clipPlane(1, layout.clipPlane1);
            scene->draw(sceneContext);
        }
        draw::popMatrix();
        if (!mirroringActive)
            break;  // one copy, unrotated and unclipped
    }

    // Whatever was switched on, by us or by the scene, the planes are off afterwards.
    draw::disable(draw::Feature::ClipPlane0);
    draw::disable(draw::Feature::ClipPlane1);
    draw::disable(draw::Feature::ClipPlane2);
    draw::frontFaces(draw::Winding::CounterClockwise);
    draw::popMatrix();
    scene->endDraw();
}
