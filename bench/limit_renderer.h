// The limit a frame is measured against: the same frame's geometry, from the same scene at the
// same clock, handed to OpenGL through vertex arrays in one draw per wedge image, with the same
// drawing state. It lives here only; the programs never draw this way.
#pragma once

class Kaleidoscope;
struct CounterReading;

// One frame as renderFrame draws it at the reading now (clear, camera, advance, glide step,
// glow when asked, wedges, overlay, glFlush), but with the sprites submitted as arrays.
void renderLimitFrame(Kaleidoscope &stage, const CounterReading &now);
