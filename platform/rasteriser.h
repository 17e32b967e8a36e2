// The threads of Mesa's software rasteriser (llvmpipe), which draws where the machine has no
// GPU. It reads LP_NUM_THREADS once, as the first OpenGL context is made, and without it wakes
// a thread for every core at every frame: for a small picture, the wake-ups and switches cost
// more than the threads save. Every other driver ignores the variable.
#pragma once

// The thread count for a picture of width × height pixels on a machine of that many cores:
// the fewest that still keep the display's pace at that size, as the benchmark measured them
// (bench/RESULTS.md, "Rasteriser threads"); 0 where Mesa's own choice (one per core) is the
// best there is.
int rasteriserThreadsFor(int width, int height, int cores);

// Sets LP_NUM_THREADS from the table for the first picture's size, before the first context,
// unless the user has set it. Nothing on Windows, whose OpenGL is the system's.
void chooseRasteriserThreads(int width, int height);
