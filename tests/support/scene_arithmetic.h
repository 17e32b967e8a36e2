// A fixture for the scenes' arithmetic, without OpenGL: a time line begun as a stage begins
// its own, the context a stage hands its scene, and the scene's sprites spawned on a texture
// record of its image's size, as the scene's init spawns them once it has loaded the image.
#pragma once

#include "images/jpeg_texture.h"
#include "platform/crt_time.h"
#include "programs/programs.h"
#include "scenes/clouds/clouds_scene.h"
#include "scenes/discs/discs_scene.h"
#include "stage/scene_context.h"
#include "stage/time_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// The program whose scene a test takes, its image's size, and the scene's own spawning.
inline const Program &programOf(const DiscsScene *) { return discsProgram; }
inline const Program &programOf(const CloudsScene *) { return cloudsProgram; }
inline void spawnOnImage(DiscsScene &scene, SceneContext &context)
{
    scene.texture = new ImageTexture{nullptr, 8, 256, 64, 0};  // the disc mask's size
    scene.spawnDiscs(context);
}
inline void spawnOnImage(CloudsScene &scene, SceneContext &context)
{
    scene.texture = new ImageTexture{nullptr, 24, 1024, 256, 0};  // the cloud image's size
    scene.spawnLayers(context);
}

template <class SceneType>
class SceneArithmetic : public ::testing::Test {
protected:
    static constexpr std::int64_t kFrequency = 1000000;  // counts per second of the readings

    SceneArithmetic()
        : time(crt::time(nullptr), 0),
          context(time, programOf(static_cast<SceneType *>(nullptr)).image, width, height)
    {
        time.begin(kAnyLayout, counter);
        spawnOnImage(scene, context);
    }

    // Moves the clock to t seconds and lets the scene follow, as a frame does.
    void updateAt(double t)
    {
        counter.count = static_cast<std::int64_t>(std::llround(t * kFrequency));
        time.tickClock(counter);
        scene.update(context);
    }

    CounterReading counter{0, kFrequency};
    int width = 256, height = 256;  // the viewport a stage would draw the scene into
    TimeLine time;
    SceneContext context;
    SceneType scene;
};
