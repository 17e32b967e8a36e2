// The quad every sprite of the scenes is: the square from (−1, −1) to (1, 1) in the plane
// z = 0 with a window of the texture on it.
#pragma once

#include "draw/draw.h"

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
