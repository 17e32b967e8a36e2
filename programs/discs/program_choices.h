// What discs chooses for itself at compile time: its name (for the answers of its command
// line) and the glow toggle (key S, the stage's glowOff and the option --glow).
#pragma once

#define PROGRAM_NAME "discs"
#define PROGRAM_HAS_GLOW_TOGGLE 1
