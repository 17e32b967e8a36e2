// A scene's context, read through to its time line.
#include "scene_context.h"

#include "stage/time_line.h"

#include <algorithm>

float aspectOf(int width, int height)
{
    return static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
}

double SceneContext::seconds() const
{
    return time.seconds();
}

crt::Random &SceneContext::random()
{
    return time.random;
}

float SceneContext::edgeLength() const
{
    return time.currentLayout().edgeLength;
}

void SceneContext::requestNewLayout()
{
    time.selectRandomLayout(true);
}
