// The two programs, each as the record of its choices that it hands to the shared code.
#pragma once

#include "stage/program.h"

// discs: the discs scene on the disc mask, with the glow toggle.
extern const Program discsProgram;
// clouds: the clouds scene on the cloud image, without a glow toggle.
extern const Program cloudsProgram;
