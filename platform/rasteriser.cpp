// The software rasteriser's threads, by the picture's pixels.
#include "platform/rasteriser.h"

#ifndef _WIN32
#include <unistd.h>

#include <cstdlib>
#include <string>
#endif

namespace {

// Up to that many pixels, that many threads: measured at the display's pace, the light and the
// exact way, discs with the glow and clouds (bench/RESULTS.md). Two threads keep 60 frames a
// second up to 1920 × 1080 at about half the processor of one per core; none (the drawing on
// the program's own thread) is cheaper still, but falls behind from 1920 × 1080 on.
const struct {
    long pixels;
    int threads;
} kThreads[] = {{1920L * 1080, 2}, {2560L * 1440, 4}};

} // namespace

int rasteriserThreadsFor(int width, int height, int cores)
{
    const long pixels = static_cast<long>(width) * height;
    for (const auto &row : kThreads)
        if (pixels <= row.pixels)
            return row.threads < cores ? row.threads : 0;
    return 0;
}

void chooseRasteriserThreads(int width, int height)
{
#ifndef _WIN32
    if (std::getenv("LP_NUM_THREADS"))
        return;  // the user's own choice
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const int threads = rasteriserThreadsFor(width, height, cores > 0 ? static_cast<int>(cores) : 1);
    if (threads > 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
#else
    (void)width;
    (void)height;
#endif
}
