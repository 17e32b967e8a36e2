// The rate shown with --fps: its counting and its drawing.
#include "frame_rate.h"

#include "draw/draw.h"

#include <algorithm>
#include <cstdio>

namespace {

// The font: each glyph 7 rows of 5 cells, the top row first, '#' a lit cell.
struct Glyph {
    char character;
    // Each row must hold at least kGlyphColumns characters, because drawRateText indexes the cells
    // without checking a length.
    const char *rows[kGlyphRows];
};

// Looked up by character, so the order of the entries is free. The space has no entry and is drawn
// as a blank.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
};

const Glyph *glyphOf(char character)
{
    for (const Glyph &glyph : kGlyphs)
        if (glyph.character == character)
            return &glyph;
    return nullptr;  // a blank
}

// The quad of the pixels x … x + w − 1, y … y + h − 1: corners on whole pixels cover exactly
// those pixels.
void pixelQuad(int x, int y, int w, int h)
{
    const auto left = static_cast<float>(x), bottom = static_cast<float>(y);
    const auto right = static_cast<float>(x + w), top = static_cast<float>(y + h);
    draw::corner(left, bottom);
    draw::corner(right, bottom);
    draw::corner(right, top);
    draw::corner(left, top);
}

} // namespace

void FrameRate::counted(std::int64_t now, std::int64_t frequency)
{
    // The frame that starts a count is not counted itself: it only marks the moment from which the
    // following frames are measured. The text shown before a restart stays until a new period is
    // complete.
    if (!started || frequency <= 0 || now < periodStart) {
        // The first frame, or a counter that went back: the count starts here.
        started = true;
        periodStart = now;
        frames = 0;
        return;
    }
    ++frames;
    const std::int64_t elapsed = now - periodStart;
    // Past this point elapsed is at least frequency, which is above zero, so the division below
    // has a positive divisor.
    if (elapsed < frequency)
        return;
    // Dividing by the real elapsed time corrects for a period that overruns the second: 50 frames
    // in 1010 ticks at 1000 ticks a second give 49.5, not 50. Doubles keep the fraction.
    const double rate = static_cast<double>(frames) * static_cast<double>(frequency) /
                        static_cast<double>(elapsed);
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", rate);
    shown = text;
    // The frame that closes this period also opens the next, so no time falls between two periods.
    periodStart = now;
    frames = 0;
}

int rateCellSize(int height)
{
    // The division rounds down: 1080 rows give 3, 480 give 1, and 200 would give 0 but are raised
    // to 1.
    return std::max(1, height / 288);
}

void drawRateText(const std::string &text, int width, int height)
{
    const int cell = rateCellSize(height);
    const int advance = (kGlyphColumns + 1) * cell;
    const int padding = kRatePadding * cell;
    // The last character needs no gap after it, hence the one cell taken off. At height 600 a cell
    // is 2 pixels, so the nine characters of "FPS: 60.0" make a box 8 + 9 · 12 − 2 = 114 wide and
    // 8 + 14 = 22 high.
    const int boxWidth = 2 * padding + static_cast<int>(text.size()) * advance - cell;
    const int boxHeight = 2 * padding + kGlyphRows * cell;

    draw::pushState(draw::Saved::SwitchesAndTexture);
    for (draw::Feature feature : {draw::Feature::Blending, draw::Feature::Culling,
                                  draw::Feature::DepthTest, draw::Feature::Texturing,
                                  draw::Feature::ClipPlane0, draw::Feature::ClipPlane1,
                                  draw::Feature::ClipPlane2, draw::Feature::Scissor})
        draw::disable(feature);
    // Pixels as coordinates, the origin at the viewport's lower-left corner.
    draw::useMatrices(draw::Matrices::Projection);
    draw::pushMatrix();
    draw::loadIdentity();
    draw::ortho(0.0, width, 0.0, height, -1.0, 1.0);
    draw::useMatrices(draw::Matrices::Modelview);
    draw::pushMatrix();
    draw::loadIdentity();

    draw::begin(draw::Shape::Quads);
    draw::colour(0.0f, 0.0f, 0.0f, 1.0f);
    // The box comes first: with the depth test off, the glyph cells drawn after it land on top.
    pixelQuad(0, 0, boxWidth, boxHeight);
    draw::colour(1.0f, 1.0f, 1.0f, 1.0f);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph *glyph = glyphOf(text[i]);
        if (!glyph)
            continue;
        // The position comes from the index in the text, so a skipped blank still takes up its
        // full advance. Rows count downwards while y points up, so row 0 is placed six cells above
        // the padding.
        const int left = padding + static_cast<int>(i) * advance;
        for (int row = 0; row < kGlyphRows; ++row)
            for (int column = 0; column < kGlyphColumns; ++column)
                if (glyph->rows[row][column] == '#')
                    pixelQuad(left + column * cell, padding + (kGlyphRows - 1 - row) * cell, cell,
                              cell);
    }
    draw::end();

    // The modelview matrix is still the current one here, so its pop comes before the switch to
    // the projection.
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Projection);
    draw::popMatrix();
    draw::useMatrices(draw::Matrices::Modelview);
    draw::popState();
}
