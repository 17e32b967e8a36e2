#include "test_scene.h"

#include <GL/gl.h>

namespace {

std::function<Scene *()> sceneFactory;

Scene *createTestScene(int sceneIndex)
{
    if (sceneIndex != 0)
        return nullptr;
    return sceneFactory ? sceneFactory() : new Scene();
}

} // namespace

const Program testProgram = {"discs", "JPEG_DISCS_MASK", createTestScene, true};

void setSceneFactory(std::function<Scene *()> factory)
{
    sceneFactory = std::move(factory);
}

void paintAsymmetricPicture()
{
    // The camera at z = 5.5 with a 90° field of view sees ±5.5 units at z = 0; the gradient
    // reaches past the corners.
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(-8.0f, -8.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(8.0f, -8.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(8.0f, 8.0f, 0.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-8.0f, 8.0f, 0.0f);
    glEnd();

    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 1.0f, 1.0f);  // a thin white splinter leaning right, below the centre
    glVertex3f(0.1f, -0.5f, 0.0f);
    glVertex3f(0.5f, -5.0f, 0.0f);
    glVertex3f(1.4f, -4.6f, 0.0f);
    glColor3f(0.0f, 0.0f, 0.0f);  // a black notch near the rim
    glVertex3f(0.2f, -3.0f, 0.0f);
    glVertex3f(0.9f, -3.1f, 0.0f);
    glVertex3f(0.3f, -3.8f, 0.0f);
    glEnd();
}
