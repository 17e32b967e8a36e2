// The corners each scene places for the benchmark's floor are the corners its draw sends: the
// same places in the picture, frame after frame.
#include "support/stage_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

// Where a point of the model lands in a 200 × 200 viewport under a fixed ±20 view, wide
// enough for the clouds' turned squares: the window coordinates the feedback gives for what
// draw sends.
struct Point {
    float x, y;
};

std::vector<Point> drawnCorners(Scene &scene, const SceneContext &context)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-20, 20, -20, 20, -50, 50);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 200, 200);
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    scene.draw(context);
    const GLint values = glRenderMode(GL_RENDER);
    if (culling)
        glEnable(GL_CULL_FACE);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    std::vector<Point> corners;
    for (GLint at = 0; at + 1 < values && buffer[at] == GL_POLYGON_TOKEN;) {
        const int count = static_cast<int>(buffer[at + 1]);
        for (int k = 0; k < count; ++k)
            corners.push_back({buffer[at + 2 + 2 * k], buffer[at + 3 + 2 * k]});
        at += 2 + 2 * count;
    }
    return corners;
}

std::vector<Point> placedCorners(const Scene &scene, const SceneContext &context)
{
    static float positions[4096][3], colours[4096][4], texCoords[4096][2];
    const int count = scene.placeCorners(context, {positions, colours, texCoords, 4096});
    std::vector<Point> corners;
    for (int i = 0; i < count; ++i)  // the same view: ±20 onto 200 pixels
        corners.push_back({(positions[i][0] + 20.0f) * 5.0f, (positions[i][1] + 20.0f) * 5.0f});
    return corners;
}

// Every corner of one set lies within a hundredth of a pixel of one of the other's.
void expectSameCorners(const std::vector<Point> &drawn, const std::vector<Point> &placed)
{
    auto closeTo = [](const std::vector<Point> &among, Point p) {
        for (const Point &q : among)
            if (std::fabs(q.x - p.x) < 0.01f && std::fabs(q.y - p.y) < 0.01f)
                return true;
        return false;
    };
    for (const Point &p : placed)
        ASSERT_TRUE(closeTo(drawn, p)) << "placed (" << p.x << ", " << p.y << ") is not drawn";
    for (const Point &p : drawn)
        ASSERT_TRUE(closeTo(placed, p)) << "drawn (" << p.x << ", " << p.y << ") is not placed";
}

template <class SceneType>
class SceneCorners : public SceneTest<SceneType> {};

using Scenes = ::testing::Types<DiscsScene, CloudsScene>;
TYPED_TEST_SUITE(SceneCorners, Scenes);

TYPED_TEST(SceneCorners, AreTheCornersTheScenesDrawSends)
{
    std::size_t compared = 0;
    for (double t = 0.5; t < 100.0; t += 3.7) {
        SCOPED_TRACE(t);
        this->updateAt(t);
        const SceneContext &context = this->stage->sceneContext;
        const auto placed = placedCorners(*this->scene, context);
        expectSameCorners(drawnCorners(*this->scene, context), placed);
        compared += placed.size();
    }
    EXPECT_GT(compared, 0u);
}

TEST(SceneCornersBase, TheBaseSceneHasNone)
{
    Scene scene;
    float positions[4][3], colours[4][4], texCoords[4][2];
    TimeLine time(0, 0);
    SceneContext context(time, "");
    EXPECT_EQ(scene.placeCorners(context, {positions, colours, texCoords, 4}), 0);
}

} // namespace
