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

bool Kaleidoscope::placeComposedSource(const MirrorLayout &layout)
{
    // Mirroring off draws one unclipped copy, and a scene that does not clip its wedges draws
    // them overlapping: neither has a wedge to compose from.
    if (!mirroringActive || !scene->clipsWedges())
        return false;
    return placeSource(layout, 1.0f, Turn::Either, composeSource);
}

void Kaleidoscope::drawComposedSource(const MirrorLayout &layout, bool withGlow)
{
    drawSourceScene(layout, composeSource);
    if (withGlow)
        laySummedGlowOverSource();
    keepSource(composeSource, draw::Texels::Rgb);
    // Where the wedge images leave a sliver of the frame uncovered, the corner is made clean
    // again, as the frame's clear left it; elsewhere they cover it whole.
    if (!closesCircle(layout))
        clearCorner(composeSource.box.width(), composeSource.box.height());
    draw::viewport(0, 0, width, height);
}

bool Kaleidoscope::placeSource(const MirrorLayout &layout, float scale, Turn turn,
                               ComposeSource &source) const
{
    // The frame as the source sees it: scale × its pixels on each side, square as the
    // frame's are.
    const float halfWidth = 0.5f * scale * static_cast<float>(width);
    const float halfHeight = 0.5f * scale * static_cast<float>(height);

    // The first wedge as a triangle from the centre, its far edge (a chord) everywhere beyond
    // the frame's farthest corner and the margin: the centre, the end of the downward edge and
    // the end of the far edge, in pixels from the frame's centre.
    const float angle = layout.wedgeAngle * kDegreesToRadians;
    const float halfDiagonal = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    const float reach = (halfDiagonal + static_cast<float>(kSeamMargin)) / cosine(0.5f * angle);
    const float wedge[3][2] = {
        {0.0f, 0.0f}, {0.0f, -reach}, {reach * sine(angle), -reach * cosine(angle)}};

    // Drawn as it stands the wedge is as tall as its reach, which a frame much wider than high
    // does not have; turned a quarter left it lies along the frame's width instead. (Turning
    // the scene about the view axis turns its picture alike.) A source that has room for
    // neither in the buffer is not drawn.
    for (const bool turned : {false, true}) {
        if ((turn == Turn::Upright && turned) || (turn == Turn::Turned && !turned))
            continue;
        float corners[3][2];
        for (int i = 0; i < 3; ++i) {
            corners[i][0] = turned ? -wedge[i][1] : wedge[i][0];
            corners[i][1] = turned ? wedge[i][0] : wedge[i][1];
        }
        // The box around them and the margins, on the source's pixel grid (the frame's own at
        // full scale): its edges are pixel columns and rows counted from the lower-left
        // corner of the scaled frame, and may lie beyond it.
        float low[2] = {0.0f, 0.0f}, high[2] = {0.0f, 0.0f};
        for (const auto &corner : corners) {
            for (int axis = 0; axis < 2; ++axis) {
                low[axis] = std::min(low[axis], corner[axis]);
                high[axis] = std::max(high[axis], corner[axis]);
            }
        }
        const float margin = static_cast<float>(kSeamMargin);
        const Box box{static_cast<int>(std::floor(halfWidth + low[0] - margin)),
                      static_cast<int>(std::ceil(halfWidth + high[0] + margin)),
                      static_cast<int>(std::floor(halfHeight + low[1] - margin)),
                      static_cast<int>(std::ceil(halfHeight + high[1] + margin))};
        if (box.width() > width || box.height() > height)
            continue;
        source.scale = scale;
        source.box = box;
        source.turned = turned;
        // Where the triangle's corners lie in the box, which is the buffer's lower-left corner.
        for (int i = 0; i < 3; ++i) {
            source.corners[i][0] = halfWidth - static_cast<float>(box.left) + corners[i][0];
            source.corners[i][1] = halfHeight - static_cast<float>(box.bottom) + corners[i][1];
        }
        source.reach = reach / scale;
        return true;
    }
    return false;
}

// The scene in the layout's first wedge, turned a quarter left or not, through a frustum cut
// from the frame's own down to the source's box, into the buffer's lower-left corner. The
// viewport is left on the box.
void Kaleidoscope::drawSourceScene(const MirrorLayout &layout, const ComposeSource &source)
{
    const Box &box = source.box;
    // The frame's projection spans 2 units of the near plane (at 1) over its height in
    // pixels, and so does this one over the scaled height.
    const double scaledWidth = static_cast<double>(source.scale) * width;
    const double scaledHeight = static_cast<double>(source.scale) * height;
    const double unitsPerPixel = 2.0 / std::max(scaledHeight, 1.0);
    draw::viewport(0, 0, box.width(), box.height());
    draw::useMatrices(draw::Matrices::Projection);
    draw::pushMatrix();
    draw::loadIdentity();
    draw::frustum((box.left - 0.5 * scaledWidth) * unitsPerPixel,
                  (box.right - 0.5 * scaledWidth) * unitsPerPixel,
                  (box.bottom - 0.5 * scaledHeight) * unitsPerPixel,
                  (box.top - 0.5 * scaledHeight) * unitsPerPixel, 1.0, 20.0);
    draw::useMatrices(draw::Matrices::Modelview);
    draw::pushMatrix();
    if (source.turned) {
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
    scene->draw(sceneContext);
    draw::disable(draw::Feature::ClipPlane0);
    draw::disable(draw::Feature::ClipPlane1);
    draw::popMatrix();
    scene->endDraw();
    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);
}

// The box in the buffer's corner copied into the source's texture, made or grown to the
// powers of two that hold it.
void Kaleidoscope::keepSource(ComposeSource &source, draw::Texels texels)
{
    draw::pushState(draw::Saved::Texture);
    if (!source.texture)
        source.texture = draw::makeTexture();
    draw::bindTexture(source.texture);
    const int textureWidth = powerOfTwoAtLeast(source.box.width());
    const int textureHeight = powerOfTwoAtLeast(source.box.height());
    if (textureWidth != source.textureWidth || textureHeight != source.textureHeight) {
        draw::textureImage(texels, textureWidth, textureHeight, texels, nullptr);
        draw::filterLinear();
        draw::wrap(draw::Wrap::Clamp);
        source.textureWidth = textureWidth;
        source.textureHeight = textureHeight;
    }
    draw::copyFrameIntoTexture(0, 0, 0, 0, source.box.width(), source.box.height());
    draw::popState();
}

// Whether the wedge images cover the whole circle: the stage's layouts do, and so does an
// in-between one whose images reach round, overlapping; one that falls short leaves a sliver.
bool Kaleidoscope::closesCircle(const MirrorLayout &layout) const
{
    if (timeLine.isOneOfLayouts(layout))
        return true;
    const int images = layout.wedgeCount + layout.wedgeCount % 2;  // a pass draws two
    return static_cast<float>(images) * layout.wedgeAngle >= 360.0f;
}

// Every wedge image the exact way draws, in its order (later triangles cover earlier ones
// where a glide makes wedges overlap), as a triangle of the source's texture. Whatever the
// viewport is: the glow's capture composes into its small square too.
void Kaleidoscope::composeWedges(const MirrorLayout &layout, const ComposeSource &source)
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
    draw::bindTexture(source.texture);
    draw::textureReplaces();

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
    const float reach = source.reach;
    const float toU = 1.0f / static_cast<float>(source.textureWidth);
    const float toV = 1.0f / static_cast<float>(source.textureHeight);
    float texturePoints[3][2];
    for (int i = 0; i < 3; ++i) {
        texturePoints[i][0] = source.corners[i][0] * toU;
        texturePoints[i][1] = source.corners[i][1] * toV;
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
    if (timeLine.isOneOfLayouts(layout)) {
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
            corner(texturePoints[0], 0.0f, 0.0f);
            corner(texturePoints[1], ray[0], ray[1]);
            corner(texturePoints[2], outer[0], outer[1]);
        }
    }
    draw::end();

    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);
    draw::popMatrix();
    draw::popState();
}
