// What clouds chooses: its name, the clouds scene, the cloud image it draws with, and no glow
// toggle (PROGRAM_GLOW_TOGGLE: what its program.cmake sets, which the build passes here).
#include "programs/programs.h"

#include "scenes/clouds/clouds_scene.h"

const Program cloudsProgram = {"clouds", "JPEG_CLOUDS", createSceneOf<CloudsScene>,
                               PROGRAM_GLOW_TOGGLE};
