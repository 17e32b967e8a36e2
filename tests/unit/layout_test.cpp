// Mirror layout geometry: the count rule, the wedge triangle and what the clip planes keep.
#include "stage/mirror_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LayoutCase {
    float angle;
    int wedgeCount;
    float edgeLength;  // 0 where the case is about the count only
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, CountAndOuterEdge)
{
    const LayoutCase c = GetParam();
    MirrorLayout layout;
    initLayout(layout, c.angle);
    EXPECT_EQ(layout.wedgeAngle, c.angle);
    EXPECT_EQ(layout.wedgeCount, c.wedgeCount);
    if (c.edgeLength > 0.0f) {
        EXPECT_NEAR(layout.edgeLength, c.edgeLength, 2e-5f);
    }
}

// The stage's seven angles are computed as the stage does, 360/N in single precision.
INSTANTIATE_TEST_SUITE_P(StageAngles, LayoutTable,
                         ::testing::Values(LayoutCase{360.0f / 10, 10, 2.47214f},
                                           LayoutCase{360.0f / 12, 12, 2.07055f},
                                           LayoutCase{360.0f / 14, 14, 1.78017f},
                                           LayoutCase{360.0f / 16, 16, 1.56072f},
                                           LayoutCase{360.0f / 18, 18, 1.38919f},
                                           LayoutCase{360.0f / 20, 20, 1.25148f},
                                           LayoutCase{360.0f / 22, 22, 1.13852f}));

// Angles met during a glide: a remainder above half a degree adds a wedge, one below does not.
INSTANTIATE_TEST_SUITE_P(InBetweenAngles, LayoutTable,
                         ::testing::Values(LayoutCase{33.0f, 11, 0.0f},
                                           LayoutCase{35.98f, 10, 0.0f},
                                           LayoutCase{35.9f, 11, 0.0f},
                                           LayoutCase{16.363636f, 22, 0.0f},
                                           LayoutCase{25.714285f, 14, 0.0f}));

TEST(Layout, TheFirstCornerLiesStraightBelowTheCentreAsTheFloatConstantPutsIt)
{
    MirrorLayout layout;
    initLayout(layout, 36.0f);
    EXPECT_NEAR(layout.outerCornerA.x, -0.0000152f, 1e-7f);
    EXPECT_FLOAT_EQ(layout.outerCornerA.y, -4.0f);
    EXPECT_EQ(layout.outerCornerA.z, 0.0f);
    EXPECT_NEAR(layout.outerCornerB.x, 4.0f * std::sin(36.0 * M_PI / 180), 1e-4);
    EXPECT_NEAR(layout.outerCornerB.y, -4.0f * std::cos(36.0 * M_PI / 180), 1e-4);
}

// The plane values OpenGL tests, for a point at polar angle degrees on the unit circle.
bool kept(const MirrorLayout &layout, double degrees)
{
    const double x = std::cos(degrees * M_PI / 180), y = std::sin(degrees * M_PI / 180);
    const double *p0 = layout.clipPlane0, *p1 = layout.clipPlane1;
    return p0[0] * x + p0[1] * y >= 0.0 && p1[0] * x + p1[1] * y >= 0.0;
}

TEST(Layout, ThePlanesKeepExactlyTheSectorFrom270DegreesToTheWedgeAngleBeyond)
{
    for (float angle : {36.0f, 30.0f, 22.5f, 16.363636f, 33.0f, 35.98f}) {
        MirrorLayout layout;
        initLayout(layout, angle);
        EXPECT_EQ(layout.clipPlane0[2], 0.0);
        EXPECT_EQ(layout.clipPlane0[3], 0.0);
        EXPECT_EQ(layout.clipPlane1[2], 0.0);
        EXPECT_EQ(layout.clipPlane1[3], 0.0);
        const double epsilon = 0.01;  // degrees
        for (double inside = 270.0 + epsilon; inside < 270.0 + angle; inside += 0.5)
            EXPECT_TRUE(kept(layout, inside)) << "angle " << angle << " at " << inside;
        EXPECT_TRUE(kept(layout, 270.0 + angle - epsilon)) << "angle " << angle;
        EXPECT_FALSE(kept(layout, 270.0 - epsilon)) << "angle " << angle;
        EXPECT_FALSE(kept(layout, 270.0 + angle + epsilon)) << "angle " << angle;
        for (double outside = 270.0 + angle + 1.0; outside < 269.0 + 360.0; outside += 1.0)
            EXPECT_FALSE(kept(layout, outside)) << "angle " << angle << " at " << outside;
    }
}

} // namespace
