// A fixture for the tests of a program's own scene: a real OpenGL window, a fake performance
// counter that the test moves, and a stage built with the program's factory.
#pragma once

#include "platform/performance_counter.h"
#include "stage/kaleidoscope.h"
#include "support/test_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

template <class SceneType>
class SceneTest : public ::testing::Test {
protected:
    static constexpr LONGLONG kFrequency = 1000000;  // counts per second of the fake counter
    static constexpr int kSize = 256;

    SceneTest() : window(kSize, kSize)
    {
        installFakePerformanceCounter(&counter);
        stage = std::make_unique<Kaleidoscope>(kSize, kSize);
        scene = static_cast<SceneType *>(stage->scene);
    }
    ~SceneTest() override
    {
        stage.reset();
        installFakePerformanceCounter(nullptr);
    }

    // Moves the clock to t seconds and lets the scene follow, as a frame does.
    void updateAt(double t)
    {
        counter.count = static_cast<LONGLONG>(std::llround(t * kFrequency));
        stage->advance();
    }

    TestWindow window;
    FakePerformanceCounter counter{kFrequency, 0, 0};
    std::unique_ptr<Kaleidoscope> stage;
    SceneType *scene = nullptr;
};
