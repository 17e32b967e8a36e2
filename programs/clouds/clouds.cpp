// What clouds chooses: its name, the clouds scene, the image it draws with, and no glow toggle.
#include "programs/programs.h"

#include "scenes/clouds/clouds_scene.h"

#include <new>

namespace {

Scene *createCloudsScene(int sceneIndex, Kaleidoscope *stage)
{
    if (sceneIndex != 0)
        return nullptr;
    return new (std::nothrow) CloudsScene(stage);
}

} // namespace

const Program cloudsProgram = {"clouds", "JPEG_CLOUDS", createCloudsScene, false};
