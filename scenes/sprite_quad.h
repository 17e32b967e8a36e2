// The quad every sprite of the scenes is: the square from (−1, −1) to (1, 1) in the plane
// z = 0 with a window of the texture on it.
#pragma once

#include "stage/scene.h"

#include "draw/draw.h"

#include <cmath>

// The four corners, each after its texture coordinate, counter-clockwise as the viewer sees
// them; the window's top edge (t = v) lies at the top of the square. Goes between draw::begin
// (Shape::Quads) and draw::end. The window comes by reference, as the sprite's own fields: read again
// after each call, they need no copies kept on the stack across the calls.
inline void sendSpriteCorners(const float &u, const float &v, const float &width, const float &height)
{
    draw::texturePoint(u, v + height);
    draw::corner(-1.0f, -1.0f, 0.0f);
    draw::texturePoint(u + width, v + height);
    draw::corner(1.0f, -1.0f, 0.0f);
    draw::texturePoint(u + width, v);
    draw::corner(1.0f, 1.0f, 0.0f);
    draw::texturePoint(u, v);
    draw::corner(-1.0f, 1.0f, 0.0f);
}

// The same corners placed on the CPU for Scene::placeCorners, from corner first of into: each
// turned by degrees about z (as a turn of the matrix by degrees would turn it; the limit frame's
// own single-precision arithmetic, not the driver's), scaled by scaleX and scaleY and moved to
// (x, y, z), in the colour given. Returns the next corner's index; places nothing where the
// arrays have no room for four more.
inline int placeSpriteCorners(const SpriteCorners &into, int first, float x, float y, float z,
                              float degrees, float scaleX, float scaleY, const float colour[4],
                              float u, float v, float width, float height)
{
    if (first + 4 > into.capacity)
        return first;
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float radians = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float us[4] = {u, u + width, u + width, u};
    const float vs[4] = {v + height, v + height, v, v};
    for (int k = 0; k < 4; ++k) {
        const int i = first + k;
        const float cx = corners[k][0] * scaleX, cy = corners[k][1] * scaleY;
        into.positions[i][0] = x + c * cx - s * cy;
        into.positions[i][1] = y + s * cx + c * cy;
        into.positions[i][2] = z;
        for (int channel = 0; channel < 4; ++channel)
            into.colours[i][channel] = colour[channel];
        into.texCoords[i][0] = us[k];
        into.texCoords[i][1] = vs[k];
    }
    return first + 4;
}
