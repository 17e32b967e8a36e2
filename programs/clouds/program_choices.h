// What clouds chooses for itself at compile time: no glow toggle, so neither key S nor the
// stage's glowOff exists.
#pragma once

#define PROGRAM_HAS_GLOW_TOGGLE 0
