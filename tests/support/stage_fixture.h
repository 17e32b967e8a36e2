// A fixture for the stage tests: a real OpenGL window, a fake performance counter that the
// test moves, and stages that draw TestScenes.
#pragma once

#include "platform/performance_counter.h"
#include "stage/kaleidoscope.h"
#include "support/test_scene.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

#include <memory>

class StageTest : public ::testing::Test {
protected:
    static constexpr LONGLONG kFrequency = 1000000;  // counts per second of the fake counter

    StageTest() : window(kWindowSize, kWindowSize)
    {
        counter.frequency = kFrequency;
        counter.count = 0;
        counter.milliseconds = 0;
        installFakePerformanceCounter(&counter);
        setSceneFactory([this](Kaleidoscope *stage) {
            auto *scene = new TestScene(stage);
            if (configure)
                configure(*scene);
            return scene;
        });
    }
    ~StageTest() override
    {
        setSceneFactory(nullptr);
        installFakePerformanceCounter(nullptr);
    }

    std::unique_ptr<Kaleidoscope> makeStage()
    {
        return std::make_unique<Kaleidoscope>(kWindowSize, kWindowSize);
    }
    static TestScene &sceneOf(Kaleidoscope &stage) { return *static_cast<TestScene *>(stage.scene); }

    void setTime(double seconds) { counter.count = static_cast<LONGLONG>(seconds * kFrequency); }

    // One frame as the programs draw it: render, then show.
    void frame(Kaleidoscope &stage, std::uint32_t flags = kMirrorRequested)
    {
        stage.renderFrame(flags);
        window.swap();
    }

    static constexpr int kWindowSize = 256;
    TestWindow window;
    FakePerformanceCounter counter{};
    std::function<void(TestScene &)> configure;  // applied to each TestScene built
};
