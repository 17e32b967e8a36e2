// Layout choice and the animated change of wedge angle between layouts.
//
// The glide state belongs to the process, not to a stage: a glide running when the window is
// rebuilt goes on in the new stage's frames, whose clock reads the same time line.
#include "kaleidoscope.h"

#include "stage/unit_random.h"

namespace {

bool transitionActive = false;
float transitionFromAngle = 0.0f;  // degrees, at the start or last restart of the glide
float transitionToAngle = 0.0f;    // degrees, the target layout's angle
float transitionStart = 0.0f;      // the stage's seconds at the start or last restart
float transitionDuration = 0.0f;   // seconds
MirrorLayout transitionLayout;     // rebuilt in place at the blended angle every glide frame

// Ease in, ease out: 0 at x = 0, 1 at x = 1, flat at both ends. Written in this order so the
// single-precision result is the same on every machine.
float smoothstep(float x)
{
    return ((3.0f - (x + x)) * x) * x;
}

float glideProgress(float seconds)
{
    return (seconds - transitionStart) / transitionDuration;
}

float glideAngle(float progress)
{
    return transitionFromAngle + smoothstep(progress) * (transitionToAngle - transitionFromAngle);
}

} // namespace

GlideState swapGlide(const GlideState &next)
{
    const GlideState was{transitionActive, transitionFromAngle, transitionToAngle, transitionStart,
                         transitionDuration};
    transitionActive = next.active;
    transitionFromAngle = next.fromAngle;
    transitionToAngle = next.toAngle;
    transitionStart = next.start;
    transitionDuration = next.duration;
    return was;
}

void Kaleidoscope::selectLayout(int index, bool animate)
{
    const MirrorLayout *previous = currentLayout;
    // From here on everything that reads currentLayout sees the target, also mid-glide.
    currentLayout = &layouts[(index % kLayoutCount + kLayoutCount) % kLayoutCount];
    if (!animate)
        return;  // a running glide goes on towards its old target

    if (transitionActive) {
        // A restart glides on from the angle shown at the last clock tick: no jump.
        float progress = glideProgress(seconds);
        if (progress > 1.0f)
            progress = 1.0f;
        transitionFromAngle = glideAngle(progress);
    } else {
        transitionActive = true;
        transitionFromAngle = previous->wedgeAngle;
    }
    transitionStart = seconds;
    transitionDuration = 2.0f;
    transitionToAngle = currentLayout->wedgeAngle;
}

void Kaleidoscope::selectRandomLayout(bool animate)
{
    selectLayout(randomBelow(kLayoutCount), animate);
}

const MirrorLayout &Kaleidoscope::transitionStep()
{
    if (!transitionActive)
        return *currentLayout;

    float progress = glideProgress(seconds);
    if (progress >= 1.0f) {
        progress = 1.0f;
        transitionActive = false;
    }
    // At progress 1 the angle is exactly the target's: the glide's angles all lie in
    // [16, 36] degrees, where the difference and the sum below are exact in single precision.
    initLayout(transitionLayout, glideAngle(progress));
    return transitionLayout;
}
