// What makes a program of the two what it is, handed to the shared code as data by
// programs/<name>/: the rest of the code is the same for both and built once.
#pragma once

class Scene;

struct Program {
    const char *name;   // what the program calls itself in its messages, help and version
    const char *image;  // the resource its scene makes its texture from
    // Its scene for sceneIndex 0, constructed but not initialised; null for any other index,
    // or when the scene cannot be allocated.
    Scene *(*createScene)(int sceneIndex);
    bool hasGlowToggle;  // the user may switch the glow: key S and the option --glow
};
