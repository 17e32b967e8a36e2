// What clouds chooses for itself at compile time: its name (for the answers of its command
// line) and no glow toggle, so neither key S, the option --glow nor the
// stage's glowOff exists.
#pragma once

#define PROGRAM_NAME "clouds"
#define PROGRAM_HAS_GLOW_TOGGLE 0
