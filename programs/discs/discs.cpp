// What discs chooses: its name, the discs scene, the disc mask it draws with, and the glow
// toggle (PROGRAM_GLOW_TOGGLE: what its program.cmake sets, which the build passes here).
#include "programs/programs.h"

#include "scenes/discs/discs_scene.h"

const Program discsProgram = {"discs", "JPEG_DISCS_MASK", createSceneOf<DiscsScene>,
                              PROGRAM_GLOW_TOGGLE};
