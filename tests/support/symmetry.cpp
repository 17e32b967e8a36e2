/*
 * Scores how well a frame matches itself under a map, or another frame over a sector.
 * forEachSample picks the pixels worth judging and hands over each one's position and its offset
 * from the centre; the measure works out where that pixel should reappear, and agreesNear looks
 * for its colour there. Rotation and reflection only build a map and leave the counting to
 * mismatchUnder, while sectorMismatch counts for itself because it compares two frames at the same
 * place.
 */
#include "symmetry.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTolerance = 16;     // per channel, out of 255
constexpr double kEdgeMargin = 2;  // pixels kept away from wedge edges
constexpr double kRimMargin = 3;   // pixels kept inside the inscribed circle

bool sameColour(const std::uint8_t *a, const std::uint8_t *b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > kTolerance)
            return false;
    return true;
}

bool agreesNear(const Frame &frame, const std::uint8_t *colour, double x, double y)
{
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (px >= 0 && py >= 0 && px < frame.width && py < frame.height &&
                sameColour(colour, frame.at(px, py)))
                return true;
        }
    return false;
}

double degreesOf(double dx, double dy)
{
    double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
    // atan2 gives -180 to 180; straight down comes out as -90 and becomes 270, the angle the wedge
    // edges are counted from.
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Distance in pixels from (dx, dy), relative to the centre, to the nearest wedge edge ray.
double distanceToEdge(double dx, double dy, const WedgeGeometry &wedges)
{
    const double radius = std::hypot(dx, dy);
    // The 720 keeps the value positive, since fmod keeps the sign of its argument. With 60°
    // wedges, direction 300° gives 750 and a remainder of 30, halfway between two edges.
    double offset = std::fmod(degreesOf(dx, dy) - 270.0 + 720.0, wedges.wedgeAngle);
    offset = std::min(offset, wedges.wedgeAngle - offset);
    // Beyond 90° from a ray its nearest point is the centre, so the angle is capped there and the
    // distance is the full radius.
    return radius * std::sin(std::min(offset, 90.0) * M_PI / 180.0);
}

template <class Visit>
void forEachSample(const Frame &frame, const WedgeGeometry &wedges, Visit visit)
{
    const double centreX = frame.width / 2.0, centreY = frame.height / 2.0;
    const double radius = std::min(centreX, centreY) - kRimMargin;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const double dx = x + 0.5 - centreX, dy = y + 0.5 - centreY;
            const double r = std::hypot(dx, dy);
            if (r < kRimMargin || r > radius || distanceToEdge(dx, dy, wedges) < kEdgeMargin)
                continue;
            visit(x, y, dx, dy);
        }
}

} // namespace

double mismatchUnder(const Frame &frame, const WedgeGeometry &wedges, const PixelMap &map)
{
    long compared = 0, differing = 0;
    forEachSample(frame, wedges, [&](int x, int y, double, double) {
        double mx, my;
        map(x + 0.5, y + 0.5, mx, my);
        ++compared;
        if (!agreesNear(frame, frame.at(x, y), mx, my))
            ++differing;
    });
    // With no pixel compared the answer is complete mismatch, so an empty selection cannot pass
    // for symmetry.
    return compared ? double(differing) / compared : 1.0;
}

double rotationMismatch(const Frame &frame, const WedgeGeometry &wedges, double degrees)
{
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    const double centreX = frame.width / 2.0, centreY = frame.height / 2.0;
    return mismatchUnder(frame, wedges, [=](double x, double y, double &mx, double &my) {
        const double dx = x - centreX, dy = y - centreY;
        mx = centreX + c * dx - s * dy;
        my = centreY + s * dx + c * dy;
    });
}

double reflectionMismatch(const Frame &frame, const WedgeGeometry &wedges, double lineDegrees)
{
    const double ux = std::cos(lineDegrees * M_PI / 180.0), uy = std::sin(lineDegrees * M_PI / 180.0);
    const double centreX = frame.width / 2.0, centreY = frame.height / 2.0;
    return mismatchUnder(frame, wedges, [=](double x, double y, double &mx, double &my) {
        const double dx = x - centreX, dy = y - centreY;
        const double along = dx * ux + dy * uy;
        // The image is 2(p·u)u - p. For the line at 270°, u is (0, -1): the offset (3, -5) has
        // along = 5 and maps to (-3, -5).
        mx = centreX + 2 * along * ux - dx;
        my = centreY + 2 * along * uy - dy;
    });
}

double sectorMismatch(const Frame &a, const Frame &b, const WedgeGeometry &wedges, double from,
                      double to)
{
    long compared = 0, differing = 0;
    forEachSample(a, wedges, [&](int x, int y, double dx, double dy) {
        const double degrees = degreesOf(dx, dy);
        // Both ends count as inside. The range does not wrap: from 350 to 10 would select nothing
        // and give 1, so a sector across 0° has to be measured in two parts.
        if (degrees < from || degrees > to)
            return;
        ++compared;
        if (!agreesNear(b, a.at(x, y), x + 0.5, y + 0.5))
            ++differing;
    });
    return compared ? double(differing) / compared : 1.0;
}
