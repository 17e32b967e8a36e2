// Draws a few fixed states of both programs and writes each frame as a PNG file, the same
// program in the Linux build and in the web build, so that the two pictures of each state can
// be compared (tests/e2e/test_web.py). The state is fixed: the calendar clock the stage seeds
// from, the generator's seed, and the frame clock (a fake counter). The states are drawn in
// one window, one after the other, each stage taking over from the one before as a rebuilt
// window's stage does (a glide one of them starts goes on in the next). In a browser the files
// become the page's downloads.
#include "images/snapshot.h"
#include "platform/crt_random.h"
#include "platform/crt_time.h"
#include "platform/performance_counter.h"
#include "programs/programs.h"
#include "shell/shell.h"
#include "stage/kaleidoscope.h"
#include "stage/scene.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// One state: the program, how its stage draws, and the moment of the frame.
struct FixedState {
    const Program *program;
    unsigned seed;       // the scene's generator, set after the stage is built
    int layout;          // chosen without a glide before the first frame
    bool glow;
    bool light;          // the light way of drawing
    double seconds;      // the frame clock at the frame
    const char *name;
};

const FixedState kStates[] = {
    {&discsProgram, 3, 0, false, false, 3.0, "discs_exact_3000ms"},
    {&discsProgram, 3, 4, false, false, 19.9, "discs_exact_19900ms"},
    {&discsProgram, 3, 2, true, false, 20.05, "discs_glow_20050ms"},
    {&discsProgram, 3, 6, false, true, 44.5, "discs_light_44500ms"},
    {&discsProgram, 3, 1, true, true, 61.0, "discs_light_glow_61000ms"},
    {&cloudsProgram, 11, 0, false, false, 6.0, "clouds_exact_6000ms"},
    {&cloudsProgram, 11, 4, false, true, 6.0, "clouds_light_6000ms"},
};

bool drawState(GLWindow &window, const FixedState &state, FakePerformanceCounter &counter,
               StageCarry &carried)
{
    counter.count = 0;
    Kaleidoscope *stage = buildStage(*state.program, window, StartState{}, 0, &carried);
    if (!stage)
        return false;
    window.stage = stage;
    // The scene again, from the state's seed: the same discs or clouds on every run.
    stage->timeLine.random.srand(state.seed);
    delete stage->scene;
    stage->scene = state.program->createScene(0);
    stage->scene->init(stage->sceneContext);
    stage->selectLayout(state.layout, false);
    if (state.glow && stage->glowOff)
        stage->toggleGlow();
    stage->lightWay = state.light;
    // A first frame at 0 s, as a run starts, then the frame kept.
    stage->renderFrame(kMirrorRequested, readCounter());
    counter.count = static_cast<LONGLONG>(std::llround(state.seconds * counter.frequency));
    stage->renderFrame(kMirrorRequested, readCounter());
    std::string why;
    const std::string file = std::string(state.name) + ".png";
    const bool written =
        writeViewportPng(file.c_str(), stage->width, stage->height, why) == PngWritten::whole;
    if (!written)
        std::fprintf(stderr, "fixed_frames: %s not written: %s\n", file.c_str(), why.c_str());
    carried = stage->handOver();
    window.stage = nullptr;
    delete stage;
    return written;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    static std::time_t fixedTime = 0;  // the stage's own seed: 0
    crt::installFakeTime(&fixedTime);
    FakePerformanceCounter counter{1000, 0, 0};
    installFakePerformanceCounter(&counter);

    AppInfo appInfo{instance, "OpenGL"};
    GLWindow window{};
    window.appInfo = &appInfo;
    window.title = kWindowTitle;
    window.width = 640;  // windowed: a 632 × 576 client area
    window.height = 640;
    window.colorBits = 32;
    activeWindow = &window;
    if (!registerWindowClass(appInfo) || !createWindowGL(window)) {
        std::fprintf(stderr, "fixed_frames: no OpenGL window\n");
        return 1;
    }
    int failures = 0;
    StageCarry carried;  // a new screen's: the clock not yet started, the first clears to come
    for (const FixedState &state : kStates)
        failures += drawState(window, state, counter, carried) ? 0 : 1;
    destroyWindowGL(window);
    UnregisterClassA(appInfo.className, instance);
    installFakePerformanceCounter(nullptr);
    return failures == 0 ? 0 : 1;
}
