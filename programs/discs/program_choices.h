// What discs chooses for itself at compile time: the glow toggle (key S and the stage's glowOff).
#pragma once

#define PROGRAM_HAS_GLOW_TOGGLE 1
