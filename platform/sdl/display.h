// The display the layer shows everything on.
#pragma once

// Opens the display, once, before the first call that shows anything: a box, a window, a
// display mode, the cursor, or a question about another program's window (display.cpp).
// Without a display the program can do nothing: one sentence on the standard error stream,
// and the process ends with 1.
void openDisplay();
