// What a stage starts with: the state the keys 1–7, M and S would give it, and the way it
// draws. Every place a setting comes from (the command line and the page's address through it,
// the screen saver's registry and its dialog, xscreensaver's settings through the command
// line) maps onto this one record.
#pragma once

constexpr int kAnyLayout = 0;

// The slowest and fastest the scene's time may run, against the clock.
constexpr double kSlowestSpeed = 0.1;
constexpr double kFastestSpeed = 4.0;

struct StartState {
    int layout = kAnyLayout;  // 1 … 7 (10 … 22 wedges); kAnyLayout: the stage draws one
    bool mirror = true;       // mirroring on (key M)
    bool glow = false;        // the glow on (key S; only a program with the glow toggle)
    // The light way: each wedge image composed from one drawing of the scene. Off, the scene
    // is drawn again for every wedge image (the exact way).
    bool light = false;
    // Neither way named where the light way is the default: each frame draws the way that costs
    // less at the stage's size and wedge count (Scene::exactWayCheaper), light otherwise.
    bool wayByCost = false;
    // How fast the scene's time runs against the clock: 0.1 … 4, 1 the programs' own pace.
    double speed = 1.0;
};
