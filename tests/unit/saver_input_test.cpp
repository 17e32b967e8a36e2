// The input that ends a screen saver, wherever one runs: presses at once, a pointer only once
// it has moved past a knock of the desk.
#include "shell/saver_input.h"

#include <gtest/gtest.h>

namespace {

TEST(SaverInput, AKeyOrAButtonPressedEndsTheSaverAndNothingElseDoes)
{
    for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN,
                         WM_XBUTTONDOWN})
        EXPECT_TRUE(pressEndsSaver(message)) << message;
    for (UINT message : {WM_KEYUP, WM_SYSKEYUP, WM_MOUSEMOVE, WM_SIZE, WM_CLOSE, WM_CREATE})
        EXPECT_FALSE(pressEndsSaver(message)) << message;
}

TEST(SaverInput, APointerMovedMoreThanJitterInEitherDirectionEndsIt)
{
    const struct {
        int fromX, fromY, toX, toY;
        bool ends;
    } cases[] = {
        {100, 100, 100, 100, false},
        {100, 100, 103, 102, false},
        {100, 100, 110, 90, false},   // jitter itself, both ways
        {100, 100, 111, 100, true},
        {100, 100, 100, 89, true},
        {0, 0, 40, 0, true},
        {500, 300, 490, 310, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(movedBeyondJitter(c.fromX, c.fromY, c.toX, c.toY), c.ends)
            << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
}

} // namespace
