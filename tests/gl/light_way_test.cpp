// The light way of drawing against the exact way: the same states of both programs drawn both
// ways in a real context, in windows of several sizes and shapes. Composing the wedges from one
// drawing resamples the turned wedges, so the pictures may differ by a little in a few pixels,
// never by a wedge, a seam or a shape.
#include "platform/crt_random.h"
#include "platform/crt_time.h"
#include "programs/programs.h"
#include "stage/kaleidoscope.h"
#include "stage/scene.h"
#include "support/symmetry.h"
#include "support/test_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct Size {
    int width;
    int height;
};

struct LightCase {
    const Program *program;
    Size size;
};

void PrintTo(const LightCase &c, std::ostream *out)
{
    *out << c.program->name << " " << c.size.width << "x" << c.size.height;
}

std::string nameOf(const ::testing::TestParamInfo<LightCase> &info)
{
    return std::string(info.param.program->name) + "_" + std::to_string(info.param.size.width) +
           "x" + std::to_string(info.param.size.height);
}

struct Difference {
    double psnr;       // dB; infinite for equal frames
    double farShare;   // of the channels, those off by more than 8 levels
};

// Degrees about the frame's centre, counter-clockwise from +x: a sector from `from` to `to`.
struct Sector {
    double from = 0.0;
    double to = 0.0;

    bool holds(const Frame &frame, int x, int y) const
    {
        if (to <= from)
            return false;
        const double dx = x + 0.5 - 0.5 * frame.width, dy = y + 0.5 - 0.5 * frame.height;
        const double degrees = std::fmod(std::atan2(dy, dx) * 180.0 / M_PI + 720.0 - from, 360.0);
        return degrees <= to - from;
    }
};

// The difference of two frames, over the pixels outside the sector skipped.
Difference differenceOf(const Frame &a, const Frame &b, const Sector &skipped)
{
    double squares = 0.0;
    std::size_t offBy8 = 0, channels = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (skipped.holds(a, x, y))
                continue;
            for (int c = 0; c < 3; ++c) {
                const int d = static_cast<int>(a.at(x, y)[c]) - static_cast<int>(b.at(x, y)[c]);
                squares += static_cast<double>(d * d);
                offBy8 += std::abs(d) > 8 ? 1 : 0;
                ++channels;
            }
        }
    }
    const double mean = squares / static_cast<double>(channels);
    return {mean == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mean),
            static_cast<double>(offBy8) / static_cast<double>(channels)};
}

// Where the wedges of an in-between layout (a glide's) overlap: the sector that the first
// pass's mirrored wedge and the last wedge both cover, a degree wider on each side. There the
// exact way draws the scene twice, blended over itself, and the light way the last wedge only.
Sector overlapOf(const MirrorLayout &layout)
{
    const int images = layout.wedgeCount % 2 == 0 ? layout.wedgeCount : layout.wedgeCount + 1;
    const double angle = layout.wedgeAngle;
    const double excess = images * angle - 360.0;
    if (excess <= 0.0)
        return {};
    return {270.0 - angle - 1.0, 270.0 - angle + excess + 1.0};
}

class LightWay : public ::testing::TestWithParam<LightCase> {
protected:
    LightWay()
        : window(GetParam().size.width, GetParam().size.height)
    {
        stage = std::make_unique<Kaleidoscope>(*GetParam().program, window.width, window.height,
                                               counter, crt::time(nullptr));
        stage->timeLine.random.srand(3);  // the same scene on every run
        delete stage->scene;
        stage->scene = GetParam().program->createScene(0);
        stage->scene->init(stage->sceneContext);
    }
    ~LightWay() override { stage.reset(); }

    // The frame at t seconds, the light way or the exact way; the state is the same for both,
    // since a second update at the same time changes nothing.
    Frame frameAt(double t, bool light)
    {
        counter.count = static_cast<std::int64_t>(std::llround(t * 1000));
        stage->lightWay = light;
        stage->renderFrame(kMirrorRequested, counter);
        Frame frame = window.read(GL_BACK);
        window.swap();
        return frame;
    }

    // Both ways at t: close enough everywhere, and as symmetric.
    void compareAt(double t, const std::string &state, double wedgeAngle, bool mirrored = true)
    {
        const Frame exact = frameAt(t, false);
        const Sector overlap = overlapOf(stage->timeLine.transitionStep());  // the layout just drawn
        const Frame light = frameAt(t, true);
        const std::string name = std::string(GetParam().program->name) + "-" +
                                 std::to_string(window.width) + "x" + std::to_string(window.height) +
                                 "-" + state;
        keepPicture(exact, "light-way-" + name + "-exact");
        keepPicture(light, "light-way-" + name + "-light");

        const Difference difference = differenceOf(exact, light, overlap);
        std::printf("%s: %.1f dB, %.3f %% of channels off by more than 8\n", name.c_str(),
                    difference.psnr, 100.0 * difference.farShare);
        EXPECT_GE(difference.psnr, 45.0) << state;
        EXPECT_LE(difference.farShare, 0.005) << state;
        if (mirrored) {
            const WedgeGeometry wedges{wedgeAngle};
            EXPECT_LE(reflectionMismatch(light, wedges, 270.0),
                      reflectionMismatch(exact, wedges, 270.0) + 0.002)
                << state << ": mirrored about the downward edge";
            EXPECT_LE(rotationMismatch(light, wedges, 2.0 * wedgeAngle),
                      rotationMismatch(exact, wedges, 2.0 * wedgeAngle) + 0.002)
                << state << ": turned by a pair of wedges";
        }
        ++compared;
    }

    TestWindow window;
    CounterReading counter{0, 1000};
    std::unique_ptr<Kaleidoscope> stage;
    int compared = 0;
};

TEST_P(LightWay, DrawsEveryStateCloseToTheExactWay)
{
    // Each state is compared as it is and, where the program lets the user switch the glow,
    // with the glow: the light way sums the glow's layers small over one wedge and carries the
    // sum into every wedge image, or lays them over the frame where the images leave a gap.
    const bool glowToggles = GetParam().program->hasGlowToggle;
    auto compareBothAt = [&](double t, const std::string &state, double wedgeAngle,
                             bool mirrored) {
        compareAt(t, state, wedgeAngle, mirrored);
        if (glowToggles) {
            stage->toggleGlow();
            compareAt(t, "glow-" + state, wedgeAngle, mirrored);
            stage->toggleGlow();
        }
    };

    double t = 1.0;
    for (int layout = 0; layout < kLayoutCount; ++layout) {
        stage->selectLayout(layout, false);
        compareBothAt(t += 0.7, "layout" + std::to_string(layout + 1), 360.0 / (10 + 2 * layout),
                      true);
    }

    // A glide from 10 to 22 wedges: the in-between layouts overlap or leave a gap, alike in
    // both ways.
    stage->selectLayout(0, false);
    const double start = t += 1.0;
    frameAt(start, false);
    stage->selectLayout(6, true);
    for (double progress : {0.25, 0.5, 0.75})
        compareBothAt(start + 2.0 * progress, "glide" + std::to_string(progress).substr(0, 4),
                      0.0, false);

    stage->selectLayout(2, false);
    stage->toggleMirror();
    compareAt(t += 3.0, "mirror-off", 0.0, false);
    stage->toggleMirror();

    // A layout a glide passes, whose twelve wedge images fall short of the circle by 0.36°:
    // the sliver is the clear's colour in both ways, under the glow where it is on. (The
    // layout's corners take the C library's single-precision cosine, which for this angle
    // comes out alike on Linux and Windows, so that both draw this frame to the byte.)
    // It is drawn as a glide draws it: one that stays at that angle.
    const ClockOrigin origin = stage->timeLine.origin();
    stage->timeLine.carryOn(origin, Glide{true, 29.97f, 29.97f, 1e9, 2.0f});
    compareBothAt(t += 0.7, "sliver", 0.0, false);
    stage->timeLine.carryOn(origin, Glide{});
    stage->selectLayout(2, false);

    EXPECT_GE(compared, glowToggles ? 23 : 12);
}

const Size kSizes[] = {{632, 576}, {633, 577}, {576, 632}, {1024, 768}, {1280, 720}};

INSTANTIATE_TEST_SUITE_P(Discs, LightWay,
                         ::testing::Values(LightCase{&discsProgram, kSizes[0]},
                                           LightCase{&discsProgram, kSizes[1]},
                                           LightCase{&discsProgram, kSizes[2]},
                                           LightCase{&discsProgram, kSizes[3]},
                                           LightCase{&discsProgram, kSizes[4]}),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Clouds, LightWay,
                         ::testing::Values(LightCase{&cloudsProgram, kSizes[0]},
                                           LightCase{&cloudsProgram, kSizes[1]},
                                           LightCase{&cloudsProgram, kSizes[2]},
                                           LightCase{&cloudsProgram, kSizes[3]},
                                           LightCase{&cloudsProgram, kSizes[4]}),
                         nameOf);

// A scene that covers all there is to see, out past every corner, in colours the clear never
// has: a pixel of the clear's colour is one that no wedge image drew.
class CoveringScene : public Scene {
public:
    void draw(const SceneContext &) override
    {
        glBegin(GL_QUADS);
        glColor3f(0.2f, 0.8f, 0.3f);
        glVertex3f(-50.0f, -50.0f, 0.0f);
        glColor3f(0.9f, 0.6f, 0.1f);
        glVertex3f(50.0f, -50.0f, 0.0f);
        glColor3f(0.1f, 0.3f, 0.9f);
        glVertex3f(50.0f, 50.0f, 0.0f);
        glColor3f(0.5f, 0.5f, 0.5f);
        glVertex3f(-50.0f, 50.0f, 0.0f);
        glEnd();
    }
};

TEST(LightWayCoverage, LeavesUndrawnOnlyWhatTheExactWayLeaves)
{
    const CounterReading counter{0, 1000};
    for (const Size &size : kSizes) {
        TestWindow window(size.width, size.height);
        Kaleidoscope stage(discsProgram, size.width, size.height, counter, crt::time(nullptr));
        delete stage.scene;
        stage.scene = new CoveringScene();
        stage.lightWay = true;
        glDisable(GL_CULL_FACE);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        for (int layout = 0; layout < kLayoutCount; ++layout) {
            stage.selectLayout(layout, false);
            stage.renderFrame(kMirrorRequested, counter);
            const Frame frame = window.read(GL_BACK);
            window.swap();
            int undrawn = 0;
            for (std::size_t i = 0; i < frame.rgb.size(); i += 3)
                undrawn += frame.rgb[i] == 255 && frame.rgb[i + 1] == 0 && frame.rgb[i + 2] == 255;
            EXPECT_EQ(undrawn, 0) << size.width << "x" << size.height << ", layout " << layout + 1;
            if (undrawn)
                keepPicture(frame, "light-way-undrawn-" + std::to_string(size.width) + "x" +
                                       std::to_string(size.height) + "-" + std::to_string(layout + 1));
        }

        // A layout whose wedge images fall short of the circle by 0.36° leaves the same sliver
        // undrawn both ways, and the light way's sliver shows the clear, not what its corner
        // held (where the sliver crosses the corner, that is much of it). Its edges are
        // resampled: a few pixels along them may differ.
        // It is drawn as a glide draws it: one that stays at that angle.
        stage.timeLine.carryOn(stage.timeLine.origin(), Glide{true, 29.97f, 29.97f, 1e9, 2.0f});
        int undrawn[2] = {0, 0};
        for (const bool light : {false, true}) {
            stage.lightWay = light;
            stage.renderFrame(kMirrorRequested, counter);
            const Frame frame = window.read(GL_BACK);
            window.swap();
            for (std::size_t i = 0; i < frame.rgb.size(); i += 3)
                undrawn[light] += frame.rgb[i] == 255 && frame.rgb[i + 1] == 0 && frame.rgb[i + 2] == 255;
        }
        EXPECT_GT(undrawn[0], 0) << size.width << "x" << size.height;
        EXPECT_NEAR(undrawn[1], undrawn[0], 0.1 * undrawn[0])
            << size.width << "x" << size.height << ": the sliver";
    }
}

} // namespace

// Neither way named where the light way is the default: each frame draws the way that costs
// less, by the stage's pixels, the wedges of the layout on screen and the glow.
TEST(WayByCost, EachFrameDrawsTheWayThatCostsLessForItsSizeItsWedgesAndTheGlow)
{
    const CounterReading counter{0, 1000};
    TestWindow window(64, 64);  // the stage's size counts, not the buffer's
    StartState start;
    start.light = true;
    start.wayByCost = true;
    const struct {
        const Program *program;
        int width, height;
        int layout;  // 0 … 6: 10 … 22 wedges
        bool glow;
        bool light;
    } cases[] = {
        {&discsProgram, 632, 576, 0, false, true},
        {&discsProgram, 1024, 768, 0, false, false},
        {&discsProgram, 1024, 768, 1, false, true},
        {&discsProgram, 1920, 1080, 2, false, false},
        {&discsProgram, 1920, 1080, 3, false, true},
        {&discsProgram, 2560, 1440, 4, false, true},
        {&discsProgram, 3840, 2160, 6, false, false},
        {&discsProgram, 3840, 2160, 0, true, true},  // the glow: the light way at every size
        {&cloudsProgram, 3840, 2160, 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.program->name << " " << c.width << "x" << c.height
                                        << ", layout " << c.layout + 1 << ", glow " << c.glow);
        Kaleidoscope stage(*c.program, c.width, c.height, counter, crt::time(nullptr), start);
        stage.resize(c.width, c.height);
        stage.selectLayout(c.layout, false);
        stage.glowOff = !c.glow;
        stage.renderFrame(kMirrorRequested, counter);
        EXPECT_EQ(stage.lightWay, c.light);
    }
    // Named, a way stands whatever it costs.
    start.wayByCost = false;
    start.light = true;
    Kaleidoscope named(discsProgram, 3840, 2160, counter, crt::time(nullptr), start);
    named.selectLayout(0, false);
    named.renderFrame(kMirrorRequested, counter);
    EXPECT_TRUE(named.lightWay);
}
