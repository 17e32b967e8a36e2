// The clouds' limit frame: the visible layers' quads placed on the CPU once per frame, then
// drawn with one glDrawArrays per wedge image.
#include "limit_frame.h"
#include "limit_renderer.h"

#include "scenes/clouds/clouds_scene.h"

#include <cmath>

namespace {

constexpr int kVertices = kLayerCount * 4;
float positions[kVertices][3];
float colours[kVertices][4];
float texCoords[kVertices][2];

// The corners CloudLayer::draw gives OpenGL, through the same turn and scale.
int placeLayers(const Kaleidoscope &stage, const CloudsScene &scene)
{
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float radians = turnDegreesAt(stage.timeLine.seconds()) * 3.14159265f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    float aspect = stage.viewportAspect();
    if (aspect < 1.0f)
        aspect = 1.0f / aspect;
    const float scale = kHalfSide * aspect;
    int vertexCount = 0;
    for (int l = 0; l < kLayerCount; ++l) {
        const CloudLayer &layer = scene.layers[l];
        if (layer.alpha == 0.0f)
            continue;
        const float u[4] = {layer.texU, layer.texU + layer.texWidth, layer.texU + layer.texWidth, layer.texU};
        const float v[4] = {layer.texV + layer.texHeight, layer.texV + layer.texHeight, layer.texV, layer.texV};
        for (int k = 0; k < 4; ++k, ++vertexCount) {
            const float x = corners[k][0] * scale, y = corners[k][1] * scale;
            positions[vertexCount][0] = c * x - s * y;
            positions[vertexCount][1] = s * x + c * y;
            positions[vertexCount][2] = 0.0f;
            colours[vertexCount][0] = layer.tint[0];
            colours[vertexCount][1] = layer.tint[1];
            colours[vertexCount][2] = layer.tint[2];
            colours[vertexCount][3] = layer.alpha;
            texCoords[vertexCount][0] = u[k];
            texCoords[vertexCount][1] = v[k];
        }
    }
    return vertexCount;
}

} // namespace

void renderLimitFrame(Kaleidoscope &stage, const CounterReading &now)
{
    const auto &scene = *static_cast<CloudsScene *>(stage.scene);
    renderLimitFrameWith(stage, now, [&] { return placeLayers(stage, scene); },
                         {positions, colours, texCoords});
}
