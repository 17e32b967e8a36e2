/*
 * Runs a drawing in OpenGL's feedback mode under a temporary orthographic view, then walks the
 * returned buffer and keeps the polygon corners. A context must be current.
 */
#include "feedback.h"

#include <GL/gl.h>

std::vector<float> feedbackCorners(float halfView, int pixels, const std::function<void()> &draw)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-halfView, halfView, -halfView, halfView, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, pixels, pixels);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    // Culled polygons never reach the feedback buffer, so back faces would be missing.
    glDisable(GL_CULL_FACE);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Gives the number of floats written, or -1 if the 65536 did not suffice; the result is then
    // empty.
    const GLint values = glRenderMode(GL_RENDER);
    if (culling)
        glEnable(GL_CULL_FACE);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Polygons come as a token, a count and that many (x, y).
    std::vector<float> corners;
    // A triangle takes 2 + 2 * 3 = 8 floats. Reading stops at the first token that is not a
    // polygon.
    for (GLint at = 0; at + 1 < values && buffer[at] == GL_POLYGON_TOKEN;) {
        const int count = static_cast<int>(buffer[at + 1]);
        corners.insert(corners.end(), buffer.begin() + at + 2, buffer.begin() + at + 2 + 2 * count);
        at += 2 + 2 * count;
    }
    return corners;
}
