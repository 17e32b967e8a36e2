// The P key's snapshot: the viewport in a file of its own, numbered on through the whole run
// and never in place of a file that is there (an earlier run's, say): a number whose name is
// taken is passed over. A snapshot that fails is said on the standard error stream, and the
// program goes on.
#include "kaleidoscope.h"

#include "images/snapshot.h"
#include "platform/files.h"

#include <climits>
#include <cstdio>
#include <string>

namespace {

// Snapshots of the whole run, failed ones and passed-over numbers included: numbers go on
// across window rebuilds.
int snapshotCounter = 0;

} // namespace

void Kaleidoscope::saveSnapshot()
{
    char fileName[64];
    for (;;) {
        if (snapshotCounter == INT_MAX) {
            std::fprintf(stderr, "%s: snapshot not saved: every number is taken\n", program.name);
            return;
        }
        ++snapshotCounter;
        std::snprintf(fileName, sizeof fileName, "snap_%03d_x_%03d_%d.png", width, height,
                      snapshotCounter);

        // A viewport of no area has no picture to save.
        if (width <= 0 || height <= 0)
            return;
        if (nameTaken(fileName))
            continue;
        std::string why;
        switch (writeViewportPng(fileName, width, height, why)) {
        case PngWritten::whole:
            return;
        case PngWritten::nameTaken:  // made by another since the look above
            continue;
        case PngWritten::failed:
            std::fprintf(stderr, "%s: snapshot %s not saved: %s\n", program.name, fileName,
                         why.c_str());
            return;
        }
    }
}
