// The frame-cost benchmark of one program: the real stage with the program's real scene, in a
// real OpenGL window made by the shell through the platform layer.
// The program is the one the build names in BENCH_PROGRAM (<program>Program: discsProgram, …).
//
//   bench_<program> frames <renderer> <width> <height> <layout> <glow> <frames>
//       renderer: stage (the programs' frame, the exact way), light (the same frame the
//       light way: each wedge composed from one drawing), floor (clear and swap), limit (the
//       same geometry through vertex arrays). Prints: wall ms, process CPU ms (all threads), ms in
//       the frame's own calls, ms in glFinish and the swap, each per frame.
//   bench_<program> rebuilds <count>
//       Builds and tears down window, context and stage as F1 does. Prints the peak resident
//       size in KiB after the first, the tenth and the last.
//   bench_<program> threads <width> <height>
//       Prints the LP_NUM_THREADS the programs set for a first window of that size on this
//       machine (the user's own where LP_NUM_THREADS is set), or "unset" where they leave
//       Mesa's own choice.
//
// The clock is a fake that moves 1/60 s per frame and the scene is seeded alike on every run,
// so runs draw the same frames; under callgrind only the measured frames are counted.
#include "limit_frame.h"

#include "platform/crt_random.h"
#include "platform/performance_counter.h"
#include "platform/rasteriser.h"
#include "platform/sdl/swap_pacing.h"
#include "programs/programs.h"
#include "stage/scene.h"
#include "shell/shell.h"
#include "stage/kaleidoscope.h"

#include <GL/gl.h>
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

// Each program's record is <program>Program, defined in its folder.
extern const Program BENCH_PROGRAM;

namespace {

constexpr LONGLONG kTicksPerSecond = 60000;  // the fake counter: 1000 ticks a frame at 60 fps

FakePerformanceCounter counter{kTicksPerSecond, 0, 0};
AppInfo appInfo{nullptr, "OpenGL"};

double now(clockid_t clock)
{
    timespec time;
    clock_gettime(clock, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;  // milliseconds
}

long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The last frame drawn, read from the back buffer before its swap, as a binary PPM: to see
// that the renderers draw the same picture.
void saveLastFrame(const char *path, int width, int height)
{
    std::string pixels(std::size_t(width) * height * 3, '\0');
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    for (int y = height - 1; y >= 0; --y)
        file.write(&pixels[std::size_t(y) * width * 3], width * 3);
}

// A window whose client area is width × height, as the shell makes a window, and its stage.
bool openWindow(GLWindow &window, int width, int height)
{
    window = GLWindow{};
    window.appInfo = &appInfo;
    window.title = kWindowTitle;
    window.width = width + kWindowedClientInsetX;  // the nominal size of that client area
    window.height = height + kWindowedClientInsetY;
    window.colorBits = 32;
    activeWindow = &window;
    if (!createWindowGL(window))
        return false;
    window.stage = new Kaleidoscope(BENCH_PROGRAM, window.width, window.height, readCounter(), 0);
    window.stage->resize(width, height);
    return true;
}

void closeWindow(GLWindow &window)
{
    destroyWindowGL(window);
    delete window.stage;
    window.stage = nullptr;
}

// The same scene on every run: seeded alike, built and set up again.
void reseedScene(Kaleidoscope &stage)
{
    delete stage.scene;
    stage.timeLine.random.srand(1);
    stage.scene = stage.program.createScene(0);
    stage.scene->init(stage.sceneContext);
}

int frames(const char *renderer, int width, int height, int layout, bool glow, int warmUp, int count)
{
    GLWindow window;
    if (!openWindow(window, width, height))
        return 1;
    Kaleidoscope &stage = *window.stage;
    reseedScene(stage);
    stage.selectLayout(layout, false);
    if (glow)
        stage.toggleGlow();  // which clouds, with no glow toggle, does not count

    stage.lightWay = std::strcmp(renderer, "light") == 0;
    auto render = [&] {
        if (std::strcmp(renderer, "stage") == 0 || stage.lightWay) {
            stage.renderFrame(kMirrorRequested, readCounter());
        } else if (std::strcmp(renderer, "limit") == 0) {
            renderLimitFrame(stage, readCounter());
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFlush();
        }
    };

    double own = 0.0, driver = 0.0, wallStart = 0.0, cpuStart = 0.0;
    for (int frame = 0; frame < warmUp + count; ++frame) {
        if (frame == warmUp) {
            wallStart = now(CLOCK_MONOTONIC);
            cpuStart = now(CLOCK_PROCESS_CPUTIME_ID);
            CALLGRIND_START_INSTRUMENTATION;
        }
        counter.count += kTicksPerSecond / 60;
        const double before = now(CLOCK_MONOTONIC);
        render();
        const double rendered = now(CLOCK_MONOTONIC);
        glFinish();
        const char *lastFramePath = std::getenv("BENCH_LAST_FRAME");
        if (lastFramePath && frame == warmUp + count - 1)
            saveLastFrame(lastFramePath, width, height);
        SwapBuffers(window.hDC);
        const double swapped = now(CLOCK_MONOTONIC);
        if (frame >= warmUp) {
            own += rendered - before;
            driver += swapped - rendered;
        }
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double wall = now(CLOCK_MONOTONIC) - wallStart;
    const double cpu = now(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    std::printf("%.4f %.4f %.4f %.4f\n", wall / count, cpu / count, own / count, driver / count);
    closeWindow(window);
    return 0;
}

int rebuilds(int count)
{
    long afterFirst = 0, afterTenth = 0;
    for (int round = 1; round <= count; ++round) {
        GLWindow window;
        if (!openWindow(window, 632, 576))
            return 1;
        for (int frame = 0; frame < 3; ++frame) {  // the message loop's passes
            MSG message;
            while (PeekMessageA(&message, window.hWnd, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            counter.count += kTicksPerSecond / 60;
            renderAndSwap(window);
        }
        closeWindow(window);
        if (round == 1)
            afterFirst = peakResidentKiB();
        if (round == 10)
            afterTenth = peakResidentKiB();
    }
    std::printf("%ld %ld %ld\n", afterFirst, afterTenth, peakResidentKiB());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "threads") == 0) {
        chooseRasteriserThreads(std::atoi(argv[2]), std::atoi(argv[3]));
        const char *threads = std::getenv("LP_NUM_THREADS");
        std::printf("%s\n", threads ? threads : "unset");
        return 0;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    installFakePerformanceCounter(&counter);
    // Frames back to back, as fast as the machine draws them: the cost of a frame, not the
    // display's pace. BENCH_PACED=1 measures the programs' own pace instead.
    const char *paced = std::getenv("BENCH_PACED");
    setSwapPacing(paced && std::strcmp(paced, "1") == 0);
    registerWindowClass(appInfo);
    int result = 2;
    if (argc == 9 && std::strcmp(argv[1], "frames") == 0)
        result = frames(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                        std::strcmp(argv[6], "on") == 0, std::atoi(argv[7]), std::atoi(argv[8]));
    else if (argc == 3 && std::strcmp(argv[1], "rebuilds") == 0)
        result = rebuilds(std::atoi(argv[2]));
    else
        std::fprintf(stderr, "usage: %s frames stage|light|floor|limit <width> <height> <layout 0-6> "
                             "on|off <warm-up frames> <frames>\n       %s rebuilds <count>\n"
                             "       %s threads <width> <height>\n", argv[0], argv[0], argv[0]);
    UnregisterClassA(appInfo.className, nullptr);
    SDL_Quit();
    return result;
}
