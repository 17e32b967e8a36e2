// Measures of kaleidoscope symmetry on a read-back frame.
//
// Each measure compares pixels in the disc around the frame's centre with the pixels a map
// sends them to, and gives the fraction that disagree. A pixel agrees when some pixel of the
// 3 × 3 block around its image has the same colour (within a small tolerance), so the
// rounding of a rotation and the rasterisation of sharp edges do not count; a wrong wedge does.
// Pixels close to a wedge edge, where the picture changes from one copy to the next, are skipped.
#pragma once

#include "support/test_window.h"

#include <functional>

struct WedgeGeometry {
    double wedgeAngle;  // degrees; edges lie at 270° + k × wedgeAngle
};

// x, y in pixels from the frame's lower-left corner, y up; returns the image point.
using PixelMap = std::function<void(double x, double y, double &mappedX, double &mappedY)>;

double mismatchUnder(const Frame &frame, const WedgeGeometry &wedges, const PixelMap &map);
// Rotation by degrees about the frame's centre.
double rotationMismatch(const Frame &frame, const WedgeGeometry &wedges, double degrees);
// Reflection about the line through the centre at lineDegrees (270 is the vertical edge below).
double reflectionMismatch(const Frame &frame, const WedgeGeometry &wedges, double lineDegrees);
// Disagreement between two frames, over the pixels of the sector [from, to] degrees only.
double sectorMismatch(const Frame &a, const Frame &b, const WedgeGeometry &wedges, double from,
                      double to);
