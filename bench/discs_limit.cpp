// The discs' limit frame: every disc's quad placed on the CPU once per frame, then drawn with
// one glDrawArrays per wedge image.
#include "limit_frame.h"
#include "limit_renderer.h"

#include "scenes/discs/discs_scene.h"

#include <cmath>

namespace {

constexpr int kVertices = kDiscCount * 4;
float positions[kVertices][3];
float colours[kVertices][4];
float texCoords[kVertices][2];

// The corners Disc::draw gives OpenGL, through the same translate, rotate and scale, in the
// colour the disc's update worked out for the frame.
int placeDiscs(const DiscsScene &scene)
{
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int d = 0; d < kDiscCount; ++d) {
        const Disc &disc = scene.discArray[d];
        const float radians = -disc.angle * 3.14159265f / 180.0f;
        const float c = std::cos(radians), s = std::sin(radians);
        const float u[4] = {disc.texU, disc.texU + disc.texWidth, disc.texU + disc.texWidth, disc.texU};
        const float v[4] = {disc.texV + disc.texHeight, disc.texV + disc.texHeight, disc.texV, disc.texV};
        for (int k = 0; k < 4; ++k) {
            const int i = d * 4 + k;
            const float x = corners[k][0] * disc.frameScale, y = corners[k][1] * disc.frameScale;
            positions[i][0] = disc.position.x + c * x - s * y;
            positions[i][1] = disc.position.y + s * x + c * y;
            positions[i][2] = disc.position.z;
            for (int channel = 0; channel < 4; ++channel)
                colours[i][channel] = disc.frameColour[channel];
            texCoords[i][0] = u[k];
            texCoords[i][1] = v[k];
        }
    }
    return kVertices;
}

} // namespace

void renderLimitFrame(Kaleidoscope &stage, const CounterReading &now)
{
    const auto &scene = *static_cast<DiscsScene *>(stage.scene);
    renderLimitFrameWith(stage, now, [&] { return placeDiscs(scene); }, {positions, colours, texCoords});
}
