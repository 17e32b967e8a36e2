// What the programs ask of SDL's OpenGL windows and contexts.
#pragma once

// Asks for the pixel format and context the programs draw with: double-buffered RGBA with a
// depth buffer of depthBits, and a compatibility context, so that OpenGL 1.1 calls and the
// extension string work. Call before the window is created.
void requestCompatibilityGL(int depthBits);
