// The parts of a limit frame that do not depend on the scene.
#pragma once

#include "stage/kaleidoscope.h"

#include <functional>

// Clears, sets the camera, moves the clock and the scene, and draws the frame with
// drawSprites standing in for every call of the scene's draw: capture and overlay when glow
// is set, the wedge passes of drawMirrored in between. prepare runs once, after the update.
void renderLimitFrameWith(Kaleidoscope &stage, bool glow, const std::function<void()> &prepare,
                          const std::function<void()> &drawSprites);
