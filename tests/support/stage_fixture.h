// Fixtures for the tests that build stages: a real OpenGL window and the counter's reading that
// the test moves and hands the stage, as the run hands it the counter's. StageTest builds
// stages that draw TestScenes; SceneTest a stage of a program, with the program's own scene.
// The calendar second a stage seeds from is the test program's fixed one (test_main.cpp).
#pragma once

#include "platform/crt_time.h"
#include "programs/programs.h"
#include "scenes/clouds/clouds_scene.h"
#include "scenes/discs/discs_scene.h"
#include "stage/kaleidoscope.h"
#include "support/test_scene.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The window and the clock every stage test draws with.
class ClockedWindowTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kFrequency = 1000000;  // counts per second of the reading
    static constexpr int kWindowSize = 256;

    ClockedWindowTest() : window(kWindowSize, kWindowSize) {}

    // Moves the clock to that many seconds (the counts truncated).
    void setTime(double seconds) { counter.count = static_cast<std::int64_t>(seconds * kFrequency); }

    TestWindow window;
    CounterReading counter{0, kFrequency};  // what the next stage built or frame drawn reads
};

class StageTest : public ClockedWindowTest {
protected:
    StageTest()
    {
        setSceneFactory([this]() {
            auto *scene = new TestScene();
            if (configure)
                configure(*scene);
            return scene;
        });
    }
    ~StageTest() override { setSceneFactory(nullptr); }

    std::unique_ptr<Kaleidoscope> makeStage(const StartState &start = {}, int screen = 0,
                                            const StageCarry *carried = nullptr)
    {
        return std::make_unique<Kaleidoscope>(testProgram, kWindowSize, kWindowSize, counter,
                                              crt::time(nullptr), start, screen, carried);
    }
    static TestScene &sceneOf(Kaleidoscope &stage) { return *static_cast<TestScene *>(stage.scene); }

    // One frame as the programs draw it: render, then show.
    void frame(Kaleidoscope &stage, std::uint32_t flags = kMirrorRequested)
    {
        stage.renderFrame(flags, counter);
        window.swap();
    }

    std::function<void(TestScene &)> configure;  // applied to each TestScene built
};

// The program whose scene a scene test tests.
inline const Program &programOf(const DiscsScene *) { return discsProgram; }
inline const Program &programOf(const CloudsScene *) { return cloudsProgram; }

template <class SceneType>
class SceneTest : public ClockedWindowTest {
protected:
    static constexpr int kSize = kWindowSize;

    SceneTest()
    {
        stage = std::make_unique<Kaleidoscope>(programOf(static_cast<SceneType *>(nullptr)), kSize,
                                               kSize, counter, crt::time(nullptr));
        scene = static_cast<SceneType *>(stage->scene);
    }
    ~SceneTest() override { stage.reset(); }

    // Moves the clock to t seconds and lets the scene follow, as a frame does.
    void updateAt(double t)
    {
        counter.count = static_cast<std::int64_t>(std::llround(t * kFrequency));
        stage->advance(counter);
    }

    std::unique_ptr<Kaleidoscope> stage;
    SceneType *scene = nullptr;
};
