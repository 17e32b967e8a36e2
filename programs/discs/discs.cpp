// What discs chooses: its name, the discs scene, the image it draws with, and the glow toggle.
#include "programs/programs.h"

#include "scenes/discs/discs_scene.h"

#include <new>

namespace {

Scene *createDiscsScene(int sceneIndex, Kaleidoscope *stage)
{
    if (sceneIndex != 0)
        return nullptr;
    return new (std::nothrow) DiscsScene(stage);
}

} // namespace

const Program discsProgram = {"discs", "JPEG_DISCS_MASK", createDiscsScene, true};
