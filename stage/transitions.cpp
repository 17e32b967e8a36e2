// Layout choice and the animated change of wedge angle between layouts.
//
// The glide belongs to the time line, and is handed on with its clock to the stage of a
// rebuilt window: a glide running when F1 is pressed goes on in the new stage's frames, whose
// clock reads the same origin.
#include "time_line.h"

#include "stage/unit_random.h"

namespace {

// Ease in, ease out: 0 at x = 0, 1 at x = 1, flat at both ends. Written in this order so the
// single-precision result is the same on every machine.
float smoothstep(float x)
{
    return ((3.0f - (x + x)) * x) * x;
}

} // namespace

float TimeLine::glideProgress() const
{
    return spanBetween(moment, glide.start) / glide.duration;
}

float TimeLine::glideAngle(float progress) const
{
    return glide.fromAngle + smoothstep(progress) * (glide.toAngle - glide.fromAngle);
}

void TimeLine::selectLayout(int index, bool animate)
{
    const float previousAngle = layouts[current].wedgeAngle;
    // From here on everything that reads the current layout sees the target, also mid-glide.
    current = (index % kLayoutCount + kLayoutCount) % kLayoutCount;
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
        glide.fromAngle = previousAngle;
    }
    glide.start = moment;
    glide.duration = 2.0f;
    glide.toAngle = layouts[current].wedgeAngle;
}

void TimeLine::selectRandomLayout(bool animate)
{
    selectLayout(randomBelow(random, kLayoutCount), animate);
}

const MirrorLayout &TimeLine::transitionStep()
{
    if (!glide.active)
        return layouts[current];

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
