// clouds builds the clouds scene.
#include "scenes/clouds/clouds_scene.h"

#include <new>

Scene *createScene(int sceneIndex, Kaleidoscope *stage)
{
    if (sceneIndex != 0)
        return nullptr;
    return new (std::nothrow) CloudsScene(stage);
}
