// What clouds chooses: its name, the clouds scene, the cloud image it draws with, and no glow
// toggle.
#include "programs/programs.h"

#include "scenes/clouds/clouds_scene.h"

const Program cloudsProgram = {"clouds", "JPEG_CLOUDS", createSceneOf<CloudsScene>, false};
