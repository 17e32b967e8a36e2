// The P key's snapshot: the viewport in a file of its own, numbered on through the whole run.
// A snapshot that fails is said on the standard error stream, and the program goes on.
#include "kaleidoscope.h"

#include "images/snapshot.h"

#include <cstdio>
#include <string>

namespace {

// Snapshots of the whole run, failed ones included: numbers go on across window rebuilds.
int snapshotCounter = 0;

} // namespace

void Kaleidoscope::saveSnapshot()
{
    ++snapshotCounter;
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "snap_%03d_x_%03d_%d.png", width, height,
                  snapshotCounter);

    // A viewport of no area has no picture to save.
    if (width <= 0 || height <= 0)
        return;
    std::string why;
    if (!writeViewportPng(fileName, width, height, why))
        std::fprintf(stderr, "%s: snapshot %s not saved: %s\n", program.name, fileName, why.c_str());
}
