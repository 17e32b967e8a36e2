// MirrorLayout: one division of the circle into kaleidoscope wedges, and its construction.
#pragma once

#include "vector3.h"

// Degrees to radians, held in single precision as the layouts have always used it; a little
// off the exact π/180, and the geometry follows it.
constexpr float kDegreesToRadians = 0.01745328f;

struct MirrorLayout {
    float wedgeAngle;      // degrees, the angle of one wedge
    int wedgeCount;        // wedges drawn to fill the circle; see initLayout for the rule
    Vector3 outerCornerA;  // radius 4, straight below the centre
    Vector3 outerCornerB;  // radius 4, wedgeAngle further counter-clockwise
    float edgeLength;      // distance between the outer corners: the wedge's outer edge
    double clipPlane0[4];  // clip plane 0: keeps x ≥ 0
    double clipPlane1[4];  // clip plane 1: keeps the near side of the wedge's far ray
};

// Fills every field of layout for a wedge angle in degrees (> 0). Any angle is accepted, not
// only 360/N: a layout transition rebuilds a layout at in-between angles every frame.
void initLayout(MirrorLayout &layout, float wedgeAngle);
