// discs builds the discs scene.
#include "scenes/discs/discs_scene.h"

#include <new>

Scene *createScene(int sceneIndex, Kaleidoscope *stage)
{
    if (sceneIndex != 0)
        return nullptr;
    return new (std::nothrow) DiscsScene(stage);
}
