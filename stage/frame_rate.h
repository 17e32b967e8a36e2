// The frames per second a screen shows with --fps (xscreensaver's -fps): counted from the
// counter's readings at each frame, and drawn after the frame in its lower-left corner, white
// on a black box, in a small font of our own. Without --fps none of this runs, and a frame is
// the same stream of drawing calls as ever.
#pragma once

#include <cstdint>
#include <string>

class FrameRate {
public:
    // One frame drawn, at reading now of a counter that counts frequency a second. The shown
    // rate is the frames over the time since the last change of it, once that time reaches a
    // second; until then the text says no rate ("FPS: -").
    void counted(std::int64_t now, std::int64_t frequency);
    const std::string &text() const { return shown; }

private:
    bool started = false;
    std::int64_t periodStart = 0;  // the reading the frames are counted from
    std::int64_t frames = 0;       // frames since then
    std::string shown = "FPS: -";
};

// Draws text ("FPS: ", digits, '.', '-'; any other character is a blank) in the lower-left
// corner of a width × height viewport, over whatever the frame holds there, into the buffer the
// frame went to. The cells are whole pixels, 1 for each 288 pixels of height (at least 1). What
// it changes it gives back: the switches, both matrices, and the modelview current.
void drawRateText(const std::string &text, int width, int height);

// How drawRateText lays out its text: the side of one cell of a glyph in pixels, and the
// glyphs' grid (5 × 7 cells, a cell apart) inside a box of kRatePadding cells on every side.
int rateCellSize(int height);
constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
constexpr int kRatePadding = 2;
