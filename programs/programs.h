// The programs' records: each program's folder defines its own (<name>/<name>.cpp), which its
// main hands to the shell. The tests take discs and clouds by these names.
#pragma once

#include "stage/program.h"

#include <new>

// discs: the discs scene on the disc mask, with the glow toggle.
extern const Program discsProgram;
// clouds: the clouds scene on the cloud image, without a glow toggle.
extern const Program cloudsProgram;

// A program's createScene: a SceneType, constructed, for sceneIndex 0; null for
// any other index, or when the scene cannot be allocated.
template <class SceneType>
Scene *createSceneOf(int sceneIndex)
{
    if (sceneIndex != 0)
        return nullptr;
    return new (std::nothrow) SceneType();
}
