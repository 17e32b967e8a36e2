// The base scene's answers, and the newest-scene pointer the sprites reach their scene by.
#include "stage/scene.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseScene, DrawsNothingClipsNeverKeepsTheFrameWantsNoGlowAndAllowsMirroring)
{
    Scene scene(nullptr);
    scene.init();
    scene.update();
    scene.beginDraw();
    scene.draw();
    scene.endDraw();
    EXPECT_TRUE(scene.clipsWedges());
    EXPECT_FALSE(scene.keepsFrame());
    EXPECT_FALSE(scene.wantsGlow());
    EXPECT_TRUE(scene.allowsMirror());
}

TEST(CurrentScene, ANewerSceneReplacesTheOlderAndOneThatGoesAwayLeavesNoDanglingPointer)
{
    auto *older = new Scene(nullptr);
    setCurrentScene(older);
    auto *newer = new Scene(nullptr);
    setCurrentScene(newer);
    delete older;  // not current: the newer stays
    EXPECT_EQ(currentScene(), newer);
    delete newer;
    EXPECT_EQ(currentScene(), nullptr);
}

} // namespace
