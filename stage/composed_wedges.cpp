// The light way of drawing: the scene once, into the first wedge, and every other wedge image
// composed from that one, turned and mirrored.
//
// The eye looks straight down the axis the wedges turn about, and the pixels are square, so
// turning about that axis and mirroring in x commute with the projection: wedge image i is the
// first wedge's image turned by i wedge angles about the frame's centre, in pixels. The first
// wedge is drawn into the lower-left corner of the back buffer on the frame's own pixel grid,
// through a frustum cut down to it and clip planes a little outside its edges, out past the
// frame's farthest corner, so that the seams sample real scene. It is copied into a texture,
// and the frame is made of textured triangles, one for every wedge the exact way draws. The
// cost then follows the pixel count, not the wedge count.
#include "kaleidoscope.h"

#include "stage/scene.h"

#include "draw/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kSeamMargin = 2;  // pixels of real scene beyond each edge of the first wedge

// Sine and cosine worked out alike on every system, in double precision and then rounded to
// single: the C libraries' own may differ in the last bit, and the composed frames are to be
// the same to the byte on Linux and Windows. A series about 0 after bringing the angle into
// [−π, π]; its error there stays below 1e-12.
constexpr double kPi = 3.14159265358979323846;

double seriesSine(double x)
{
    x = std::fmod(x, 2.0 * kPi);  // exact
    if (x > kPi)
        x -= 2.0 * kPi;
    else if (x < -kPi)
        x += 2.0 * kPi;
    const double square = x * x;
    double term = x, sum = x;
    for (int n = 3; n <= 25; n += 2) {
        term *= -square / static_cast<double>((n - 1) * n);
        sum += term;
    }
    return sum;
}

float sine(float radians)
{
    return static_cast<float>(seriesSine(static_cast<double>(radians)));
}

float cosine(float radians)
{
    return static_cast<float>(seriesSine(static_cast<double>(radians) + 0.5 * kPi));
}

int powerOfTwoAtLeast(int size)
{
    int power = 1;
    while (power < size)
        power *= 2;
    return power;
}

} // namespace

bool Kaleidoscope::drawComposedSource(const MirrorLayout &layout)
{
    // Mirroring off draws one unclipped copy, and a scene that does not clip its wedges draws
    // them overlapping: neither has a wedge to compose from.
    if (!mirroringActive || !scene->clipsWedges())
        return false;

    // The first wedge as a triangle from the centre, its far edge (a chord) everywhere beyond
    // the frame's farthest corner and the margin: the centre, the end of the downward edge and
    // the end of the far edge, in pixels from the frame's centre.
    const float angle = layout.wedgeAngle * kDegreesToRadians;
    const float halfWidth = 0.5f * static_cast<float>(width);
    const float halfHeight = 0.5f * static_cast<float>(height);
    const float halfDiagonal = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    const float reach = (halfDiagonal + static_cast<float>(kSeamMargin)) / cosine(0.5f * angle);
    const float wedge[3][2] = {
        {0.0f, 0.0f}, {0.0f, -reach}, {reach * sine(angle), -reach * cosine(angle)}};

    // Drawn as it stands the wedge is as tall as its reach, which a frame much wider than high
    // does not have; turned a quarter left it lies along the frame's width instead. (Turning
    // the scene about the view axis turns its picture alike.) A frame that has room for
    // neither is drawn the exact way.
    for (const bool turned : {false, true}) {
        float corners[3][2];
        for (int i = 0; i < 3; ++i) {
            corners[i][0] = turned ? -wedge[i][1] : wedge[i][0];
            corners[i][1] = turned ? wedge[i][0] : wedge[i][1];
        }
        // The box around them and the margins, on the frame's own pixel grid: its edges are
        // the frame's pixel columns and rows left … top, counted from the frame's lower-left
        // corner, and may lie beyond the frame.
        float low[2] = {0.0f, 0.0f}, high[2] = {0.0f, 0.0f};
        for (const auto &corner : corners) {
            for (int axis = 0; axis < 2; ++axis) {
                low[axis] = std::min(low[axis], corner[axis]);
                high[axis] = std::max(high[axis], corner[axis]);
            }
        }
        const float margin = static_cast<float>(kSeamMargin);
        const int left = static_cast<int>(std::floor(halfWidth + low[0] - margin));
        const int right = static_cast<int>(std::ceil(halfWidth + high[0] + margin));
        const int bottom = static_cast<int>(std::floor(halfHeight + low[1] - margin));
        const int top = static_cast<int>(std::ceil(halfHeight + high[1] + margin));
        if (right - left > width || top - bottom > height)
            continue;
        drawSourceBox(layout, left, right, bottom, top, turned);
        // Where the triangle's corners lie in the box, which is the buffer's lower-left corner.
        for (int i = 0; i < 3; ++i) {
            composeSource.corners[i][0] = halfWidth - static_cast<float>(left) + corners[i][0];
            composeSource.corners[i][1] = halfHeight - static_cast<float>(bottom) + corners[i][1];
        }
        composeSource.reach = reach;
        return true;
    }
    return false;
}

// The scene in the layout's first wedge, turned a quarter left or not, through a frustum cut
// from the frame's own down to the box (pixel columns left … right, rows bottom … top of the
// frame's grid), into the buffer's lower-left corner; copied into the texture, and the corner
// cleared again.
void Kaleidoscope::drawSourceBox(const MirrorLayout &layout, int left, int right, int bottom,
                                 int top, bool turned)
{
    const int sourceWidth = right - left, sourceHeight = top - bottom;
    // The frame's projection spans 2 units of the near plane (at 1) over its height in
    // pixels, and so does this one.
    const double unitsPerPixel = 2.0 / std::max(height, 1);
    draw::viewport(0, 0, sourceWidth, sourceHeight);
    draw::useMatrices(draw::Matrices::Projection);
    draw::pushMatrix();
    draw::loadIdentity();
    draw::frustum((left - 0.5 * width) * unitsPerPixel, (right - 0.5 * width) * unitsPerPixel,
              (bottom - 0.5 * height) * unitsPerPixel, (top - 0.5 * height) * unitsPerPixel, 1.0,
              20.0);
    draw::useMatrices(draw::Matrices::Modelview);
    draw::pushMatrix();
    if (turned) {
        // A quarter turn left about the view axis, exactly: x takes −y, y takes x.
        const float quarterTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        draw::multiply(quarterTurn);
    }
    scene->beginDraw();
    draw::frontFaces(draw::Winding::CounterClockwise);
    // The wedge's own clip planes moved out by the margin, so that no more is drawn than the
    // seams sample: the margin is given in world units at the far plane's distance, where a
    // pixel is largest, and is wider in pixels for everything nearer.
    const double outward = kSeamMargin * 20.0 * unitsPerPixel;
    const double plane0[4] = {layout.clipPlane0[0], layout.clipPlane0[1], 0.0, outward};
    const double plane1[4] = {layout.clipPlane1[0], layout.clipPlane1[1], 0.0, outward};
    draw::clipPlane(0, plane0);
    draw::clipPlane(1, plane1);
    draw::enable(draw::Feature::ClipPlane0);
    draw::enable(draw::Feature::ClipPlane1);
    scene->draw();
    draw::disable(draw::Feature::ClipPlane0);
    draw::disable(draw::Feature::ClipPlane1);
    draw::popMatrix();
    scene->endDraw();
    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);

    draw::pushState(draw::Saved::Texture);
    if (!composeTexture)
        composeTexture = draw::makeTexture();
    draw::bindTexture(composeTexture);
    const int textureWidth = powerOfTwoAtLeast(sourceWidth);
    const int textureHeight = powerOfTwoAtLeast(sourceHeight);
    if (textureWidth != composeTextureWidth || textureHeight != composeTextureHeight) {
        draw::textureImage(draw::Texels::Rgb, textureWidth, textureHeight, draw::Texels::Rgb,
                           nullptr);
        draw::filterLinear();
        draw::wrap(draw::Wrap::Clamp);
        composeTextureWidth = textureWidth;
        composeTextureHeight = textureHeight;
    }
    // The glow's capture shrinks the frame to its small square: it reads the averages of the
    // texture's smaller levels, as the exact way's small drawing reads the scene's mipmaps.
    draw::generateMipmaps(glowInUse());
    draw::copyFrameIntoTexture(0, 0, 0, 0, sourceWidth, sourceHeight);
    draw::popState();

    // The corner is clean again, as the frame's clear left it; the rest was not drawn on.
    clearCorner(sourceWidth, sourceHeight);
    draw::viewport(0, 0, width, height);
}

// Every wedge image the exact way draws, in its order (later triangles cover earlier ones
// where a glide makes wedges overlap), as a triangle of the first wedge's texture. Whatever
// the viewport is: the glow's capture composes into its small square too.
void Kaleidoscope::composeWedges(const MirrorLayout &layout, bool shrunk)
{
    draw::pushState(draw::Saved::SwitchesAndTexture);
    draw::disable(draw::Feature::DepthTest);
    draw::disable(draw::Feature::Blending);
    draw::disable(draw::Feature::Culling);
    draw::disable(draw::Feature::Lighting);
    draw::disable(draw::Feature::TextureGenS);
    draw::disable(draw::Feature::TextureGenT);
    draw::disable(draw::Feature::ClipPlane0);
    draw::disable(draw::Feature::ClipPlane1);
    draw::disable(draw::Feature::ClipPlane2);
    draw::enable(draw::Feature::Texturing);
    draw::bindTexture(composeTexture);
    draw::textureReplaces();
    if (shrunk)
        draw::shrinkFilter(draw::Filter::LinearMipmapLinear);

    // Pixels about the frame's centre.
    draw::useMatrices(draw::Matrices::Projection);
    draw::pushMatrix();
    draw::loadIdentity();
    const double halfWidth = 0.5 * width, halfHeight = 0.5 * height;
    draw::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, -1.0, 1.0);
    draw::useMatrices(draw::Matrices::Modelview);
    draw::pushMatrix();
    draw::loadIdentity();

    // The first wedge's triangle in the texture: the centre, the downward edge, the far edge.
    const float angle = layout.wedgeAngle * kDegreesToRadians;
    const float reach = composeSource.reach;
    const float toU = 1.0f / static_cast<float>(composeTextureWidth);
    const float toV = 1.0f / static_cast<float>(composeTextureHeight);
    float source[3][2];
    for (int i = 0; i < 3; ++i) {
        source[i][0] = composeSource.corners[i][0] * toU;
        source[i][1] = composeSource.corners[i][1] * toV;
    }

    // The far ends of the wedge edges on the frame, ray k at 270° + k wedge angles, for
    // k = −1 … wedgeCount. Neighbouring triangles take the very same numbers for the edge they
    // share, so no pixel falls between them. A layout of whole wedges closes the circle: its
    // rays −1 and wedgeCount are rays wedgeCount − 1 and 0.
    const int count = layout.wedgeCount;
    std::vector<std::array<float, 2>> &rays = composeRays;  // kept: no allocation per frame
    rays.resize(static_cast<std::size_t>(count) + 2);
    for (int k = -1; k <= count; ++k) {
        const float turn = static_cast<float>(k) * angle;
        rays[static_cast<std::size_t>(k + 1)] = {reach * sine(turn), -reach * cosine(turn)};
    }
    const bool wholeWedges = &layout >= layouts && &layout < layouts + kLayoutCount;
    if (wholeWedges) {
        rays.front() = rays[static_cast<std::size_t>(count)];
        rays.back() = rays[1];
    }
    auto corner = [&](const float(&texture)[2], float x, float y) {
        draw::texturePoint(texture[0], texture[1]);
        draw::corner(x, y);
    };

    draw::colour(1.0f, 1.0f, 1.0f, 1.0f);
    draw::begin(draw::Shape::Triangles);
    for (int i = 0; i < count; i += 2) {
        const auto &ray = rays[static_cast<std::size_t>(i + 1)];
        // Pass i: the wedge between rays i and i + 1, and its mirror image between i − 1 and i.
        const auto &next = rays[static_cast<std::size_t>(i + 2)];
        const auto &previous = rays[static_cast<std::size_t>(i)];
        for (const auto &outer : {next, previous}) {
            corner(source[0], 0.0f, 0.0f);
            corner(source[1], ray[0], ray[1]);
            corner(source[2], outer[0], outer[1]);
        }
    }
    draw::end();
    if (shrunk)
        draw::shrinkFilter(draw::Filter::Linear);

    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);
    draw::popMatrix();
    draw::popState();
}
