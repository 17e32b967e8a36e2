// Layout geometry: the wedge count rule, the wedge triangle and the two clip planes.
//
// The wedge is the sector from 270° (straight down) to 270° + wedgeAngle, measured
// counter-clockwise from +x, with its apex at the centre of the screen.
#include "mirror_layout.h"

#include <cassert>
#include <cmath>

namespace {

// 270° in radians, as a single-precision constant rather than the exact 3π/2, so that
// outerCornerA comes out at (−0.0000152, −4, 0).
constexpr float kStraightDown = 4.712385f;
constexpr float kCornerRadius = 4.0f;

} // namespace

void initLayout(MirrorLayout &layout, float wedgeAngle)
{
    assert(wedgeAngle > 0.0f && "a wedge needs a positive angle");
    layout.wedgeAngle = wedgeAngle;

    // Whole wedges that fit, plus one more when the gap left over is wider than half a
    // degree: in between two layouts wedges may then overlap, or a sliver of up to half a
    // degree stays empty.
    layout.wedgeCount = static_cast<int>(360.0f / wedgeAngle);
    const float remainder = 360.0f - static_cast<float>(layout.wedgeCount) * wedgeAngle;
    if (remainder > 0.5f)
        ++layout.wedgeCount;

    setVector(layout.outerCornerA, kCornerRadius * std::cos(kStraightDown),
              kCornerRadius * std::sin(kStraightDown), 0.0f);
    const float farRay = (wedgeAngle + 270.0f) * kDegreesToRadians;
    setVector(layout.outerCornerB, kCornerRadius * std::cos(farRay),
              kCornerRadius * std::sin(farRay), 0.0f);

    Vector3 edge;
    subtractVectors(edge, layout.outerCornerA, layout.outerCornerB);
    layout.edgeLength = vectorLength(edge);

    // OpenGL keeps what gives a plane value ≥ 0. Plane 0 keeps the right of the downward ray;
    // plane 1, whose normal points 180° past the far ray's direction, keeps
    // x·cos(wedgeAngle) + y·sin(wedgeAngle) ≤ 0. The angle is single precision, its sine and
    // cosine double, as a clip plane is given.
    layout.clipPlane0[0] = 1.0;
    layout.clipPlane0[1] = 0.0;
    layout.clipPlane0[2] = 0.0;
    layout.clipPlane0[3] = 0.0;
    const float planeNormal = ((wedgeAngle + 270.0f) - 90.0f) * kDegreesToRadians;
    layout.clipPlane1[0] = std::cos(static_cast<double>(planeNormal));
    layout.clipPlane1[1] = std::sin(static_cast<double>(planeNormal));
    layout.clipPlane1[2] = 0.0;
    layout.clipPlane1[3] = 0.0;
}
