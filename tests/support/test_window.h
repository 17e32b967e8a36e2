// A real OpenGL window for the tests, made through the platform layer as the programs make
// theirs (a window of a CS_OWNDC class, the programs' pixel format, a compatibility context),
// current while the object lives; and the frames read back from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "support/pin_gl_driver.h"

// Starts SDL's video on the X server the tests are given, and nowhere else: SDL would fall back
// to an off-screen driver when it cannot reach the server, and a busy server can refuse a
// connection once in a while, so it tries a few times. Throws when it cannot.
void startTestVideo();

// One frame read back with glReadPixels: RGB, bottom row first, as OpenGL delivers it.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t *at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
    // Writes the frame as a PNG, top row first, so that a person can look at it.
    void savePng(const std::string &path) const;
};

class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;

    // Reads the whole window from buffer (GL_BACK or GL_FRONT).
    Frame read(unsigned int buffer) const;
    void swap() const;
#ifndef _WIN32
    // Moves the window to the screen's bottom right corner, away from the top left one where
    // the windows of other tests come up.
    void moveToBottomRightCorner() const;
    // The window as the X server shows it, read with xwd.
    Frame grabFromScreen() const;
#endif

    int width, height;
    HWND hWnd = nullptr;
    HDC hDC = nullptr;
    HGLRC hRC = nullptr;
};

// Saves frame under the folder named by KALEIDOSCOPE_TEST_PICTURES, when that is set, so
// that the pictures the tests judge can be looked at.
void keepPicture(const Frame &frame, const std::string &name);
