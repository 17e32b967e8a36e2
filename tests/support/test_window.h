// A real OpenGL window for the tests: an SDL window on the test X server with the programs'
// kind of context (double-buffered, 16-bit depth, compatibility profile), current while the
// object lives; and the frames read back from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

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

    int width, height;

private:
    SDL_Window *window = nullptr;
    void *context = nullptr;
};

// Saves frame under the folder named by KALEIDOSCOPE_TEST_PICTURES, when that is set, so
// that the pictures the tests judge can be looked at.
void keepPicture(const Frame &frame, const std::string &name);
