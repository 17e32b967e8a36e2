// The corners each scene places for the benchmark's floor are the corners its draw sends: the
// same places in the picture, frame after frame.
#include "support/feedback.h"
#include "support/stage_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

struct Point {
    float x, y;
};

// What draw sends, in the window coordinates of a 200 × 200 viewport under a fixed ±20 view,
// wide enough for the clouds' turned squares.
std::vector<Point> drawnCorners(Scene &scene, const SceneContext &context)
{
    const std::vector<float> values = feedbackCorners(20.0f, 200, [&] { scene.draw(context); });
    std::vector<Point> corners;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        corners.push_back({values[i], values[i + 1]});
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
    const int size = 16;
    SceneContext context(time, "", size, size);
    EXPECT_EQ(scene.placeCorners(context, {positions, colours, texCoords, 4}), 0);
}

} // namespace
