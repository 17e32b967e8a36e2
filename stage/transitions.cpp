// Layout choice and the animated change of wedge angle between layouts.
//
// The glide belongs to the stage, and is handed on with its clock to the stage of a rebuilt
// window: a glide running when F1 is pressed goes on in the new stage's frames, whose clock
// reads the same time line.
#include "kaleidoscope.h"

#include "stage/unit_random.h"

namespace {

// Ease in, ease out: 0 at x = 0, 1 at x = 1, flat at both ends. Written in this order so the
// single-precision result is the same on every machine.
float smoothstep(float x)
{
    return ((3.0f - (x + x)) * x) * x;
}

} // namespace

float Kaleidoscope::glideProgress() const
{
    return static_cast<float>(seconds - glide.start) / glide.duration;
}

float Kaleidoscope::glideAngle(float progress) const
{
    return glide.fromAngle + smoothstep(progress) * (glide.toAngle - glide.fromAngle);
}

void Kaleidoscope::selectLayout(int index, bool animate)
{
    const MirrorLayout *previous = currentLayout;
    // From here on everything that reads currentLayout sees the target, also mid-glide.
    currentLayout = &layouts[(index % kLayoutCount + kLayoutCount) % kLayoutCount];
    if (!animate)
        return;  // a running glide goes on towards its old target

    if (glide.active) {
        // A restart glides on from the angle shown at the last clock tick: no jump.
        float progress = glideProgress();
        if (progress > 1.0f)
            progress = 1.0f;
        glide.fromAngle = glideAngle(progress);
    } else {
        glide.active = true;
        glide.fromAngle = previous->wedgeAngle;
    }
    glide.start = seconds;
    glide.duration = 2.0f;
    glide.toAngle = currentLayout->wedgeAngle;
}

void Kaleidoscope::selectRandomLayout(bool animate)
{
    selectLayout(randomBelow(random, kLayoutCount), animate);
}

const MirrorLayout &Kaleidoscope::transitionStep()
{
    if (!glide.active)
        return *currentLayout;

    float progress = glideProgress();
    if (progress >= 1.0f) {
        progress = 1.0f;
        glide.active = false;
    }
    // At progress 1 the angle is exactly the target's: the glide's angles all lie in
    // [16, 36] degrees, where the difference and the sum below are exact in single precision.
    initLayout(glideLayout, glideAngle(progress));
    return glideLayout;
}
