// Fixtures for the tests that build stages: a real OpenGL window and a fake performance
// counter that the test moves. StageTest builds stages that draw TestScenes; SceneTest a stage
// of a program, with the program's own scene.
#pragma once

#include "platform/performance_counter.h"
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
    static constexpr LONGLONG kFrequency = 1000000;  // counts per second of the fake counter
    static constexpr int kWindowSize = 256;

    ClockedWindowTest() : window(kWindowSize, kWindowSize) { installFakePerformanceCounter(&counter); }
    ~ClockedWindowTest() override { installFakePerformanceCounter(nullptr); }

    // Moves the clock to that many seconds (the counts truncated).
    void setTime(double seconds) { counter.count = static_cast<LONGLONG>(seconds * kFrequency); }

    TestWindow window;
    FakePerformanceCounter counter{kFrequency, 0, 0};
};

class StageTest : public ClockedWindowTest {
protected:
    StageTest()
    {
        setSceneFactory([this](Kaleidoscope &stage) {
            auto *scene = new TestScene(stage);
            if (configure)
                configure(*scene);
            return scene;
        });
    }
    ~StageTest() override { setSceneFactory(nullptr); }

    std::unique_ptr<Kaleidoscope> makeStage(const StartState &start = {}, int screen = 0,
                                            const StageCarry *carried = nullptr)
    {
        return std::make_unique<Kaleidoscope>(testProgram, kWindowSize, kWindowSize, start, screen,
                                              carried);
    }
    static TestScene &sceneOf(Kaleidoscope &stage) { return *static_cast<TestScene *>(stage.scene); }

    // One frame as the programs draw it: render, then show.
    void frame(Kaleidoscope &stage, std::uint32_t flags = kMirrorRequested)
    {
        stage.renderFrame(flags);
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
        stage = std::make_unique<Kaleidoscope>(programOf(static_cast<SceneType *>(nullptr)), kSize, kSize);
        scene = static_cast<SceneType *>(stage->scene);
    }
    ~SceneTest() override { stage.reset(); }

    // Moves the clock to t seconds and lets the scene follow, as a frame does.
    void updateAt(double t)
    {
        counter.count = static_cast<LONGLONG>(std::llround(t * kFrequency));
        stage->advance();
    }

    std::unique_ptr<Kaleidoscope> stage;
    SceneType *scene = nullptr;
};
