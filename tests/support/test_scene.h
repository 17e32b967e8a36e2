// The scenes the stage tests draw: the test program's createScene builds whatever the test
// asked for.
#pragma once

#include "stage/kaleidoscope.h"
#include "stage/scene.h"

#include <functional>
#include <string>
#include <vector>

// A scene with settable answers that records every call the stage makes on it and the context
// it was handed, and paints with whatever function the test gives it.
class TestScene : public Scene {
public:
    void init(SceneContext &context) override
    {
        calls.push_back("init");
        initSeconds = context.seconds();
        handed = &context;
    }
    void update(SceneContext &context) override
    {
        calls.push_back("update");
        updateSeconds.push_back(static_cast<float>(context.seconds()));
        handed = &context;
    }
    void draw(const SceneContext &) override
    {
        ++draws;
        if (paint)
            paint();
    }
    void beginDraw() override { calls.push_back("beginDraw"); }
    void endDraw() override { calls.push_back("endDraw"); }
    bool clipsWedges() override { return clips; }
    bool keepsFrame() override { return keeps; }
    bool wantsGlow() override { return glow; }
    bool allowsMirror() override { return mirror; }

    bool clips = true;
    bool keeps = false;
    bool glow = false;
    bool mirror = true;
    int draws = 0;
    std::vector<std::string> calls;    // init, update, beginDraw, endDraw in call order
    double initSeconds = -1.0;         // the context's seconds at init
    std::vector<float> updateSeconds;  // the context's seconds at each update, as floats
    SceneContext *handed = nullptr;    // the context of the last init or update
    std::function<void()> paint;       // what draw paints; nothing when empty
};

// discs' choices (its name, its image, the glow toggle) with the tests' scenes.
extern const Program testProgram;

// What testProgram.createScene(0) builds for the next stage; a plain Scene while none is set.
void setSceneFactory(std::function<Scene *()> factory);

// An asymmetric picture in the plane z = 0: a colour gradient over the whole view with two
// flat shapes across it, so any wrong rotation, mirror or clip shows in the read-back frame.
void paintAsymmetricPicture();
