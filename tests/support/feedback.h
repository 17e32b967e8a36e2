// What a drawing sends to OpenGL, read back through feedback mode rather than from pixels.
#pragma once

#include <functional>
#include <vector>

// The window coordinates (x, y, one after the other) of every polygon corner that draw sends,
// under a fixed view of ±halfView units onto a viewport of pixels × pixels, whatever the
// stage's own projection and viewport: what draw sends, not what the stage's view would show.
// Culling is off meanwhile; the matrices, the viewport and culling are given back as they were.
// The driver may split a quad into triangles: each comes with its own corners.
std::vector<float> feedbackCorners(float halfView, int pixels, const std::function<void()> &draw);
