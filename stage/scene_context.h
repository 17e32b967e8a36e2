// SceneContext: what a scene may read of its stage and ask of it, handed to its init, update
// and draw. The moment, the random generator, the current layout's edge length, the image the
// program draws with, the viewport's aspect, and a request for a new layout. A scene sees
// nothing else of the stage.
#pragma once

#include "platform/crt_random.h"

class TimeLine;

// Viewport width over height. A side of no pixels counts as one, so that a client area of no
// height or width still gives a number.
float aspectOf(int width, int height);

class SceneContext {
public:
    // The context of a scene drawn on that time line with that image (a resource name), into
    // a viewport of width × height pixels, read at each call: they follow the viewport.
    SceneContext(TimeLine &time, const char *image, const int &width, const int &height)
        : time(time), imageName(image), width(width), height(height)
    {
    }

    // Seconds since the clock's origin, as the time line keeps its moments.
    double seconds() const;
    crt::Random &random();
    // The current layout's outer edge; during a glide, its target's.
    float edgeLength() const;
    // The resource the scene makes its texture from.
    const char *image() const { return imageName; }
    float aspect() const { return aspectOf(width, height); }
    // A random layout, glided to from the angle on screen.
    void requestNewLayout();

private:
    TimeLine &time;
    const char *imageName;
    const int &width;
    const int &height;
};
