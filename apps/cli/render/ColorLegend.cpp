/*
 * Writes the two end values of a curvature scale into the bottom rows of a picture and paints a
 * colour bar between them. Sizes follow from one font scale, so legendHeight and
 * drawCurvatureLegend agree as long as both get the same width and height. Text and bar go through
 * Canvas, which clips, so a small picture loses parts of the legend and nothing is written out of
 * bounds.
 */
#include "cli/render/ColorLegend.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/render/Rasterizer.h"
#include "cli/render/SurfaceColors.h"

namespace qelsubd::cli {

namespace {

constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6;
constexpr float kInk[3] = {0.0f, 0.0f, 0.0f};

// 5 x 7 glyphs of what "%.3g" prints, one string a row, '#' for ink.
struct Glyph {
    char character;
    const char* rows[kGlyphHeight];
};
// The letters serve exponents, inf and nan.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'f', {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."}},
};

// Null for a character without a glyph; drawText then leaves a blank of the usual width.
const Glyph* glyphOf(char c) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == c) return &glyph;
    return nullptr;
}

// A picture to draw on, clipped to its bounds.
struct Canvas {
    std::vector<unsigned char>& rgb;
    int width, height;

    // Takes a linear colour and encodes it with displayValue, as Rasterizer::resolve does, so the
    // same linear colour gives the same bytes in both.
    void put(int x, int y, const float* linear) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* pixel = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        for (int j = 0; j < 3; ++j) pixel[j] = displayValue(linear[j]);
    }
    // x1 and y1 are excluded, so neighbouring boxes neither overlap nor leave a gap.
    void fill(int x0, int y0, int x1, int y1, const float* linear) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, linear);
    }
};

// The last character has no gap after it: three characters at scale 2 take (6 * 3 - 1) * 2 = 34
// pixels.
int textWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : (kAdvance * static_cast<int>(text.size()) - 1) * scale;
}

void drawText(Canvas& canvas, const std::string& text, int x, int y, int scale) {
    for (char c : text) {
        if (const Glyph* glyph = glyphOf(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int column = 0; column < kGlyphWidth; ++column)
                    if (glyph->rows[row][column] == '#')
                        canvas.fill(x + column * scale, y + row * scale, x + (column + 1) * scale,
                                    y + (row + 1) * scale, kInk);
        x += kAdvance * scale;
    }
}

std::string label(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", double(value));
    return text;
}

// Glyph pixels per font pixel: readable on large pictures, 1 on small ones.
int fontScale(int width, int height) { return std::max(1, std::min(width, height) / 300); }

}  // namespace

// Three font pixels of margin above and below the text. A 1200 x 900 picture has font scale 900 /
// 300 = 3 and gives up 13 * 3 = 39 rows.
int legendHeight(int width, int height) { return (kGlyphHeight + 6) * fontScale(width, height); }

void drawCurvatureLegend(std::vector<unsigned char>& rgb, int width, int height, float scale) {
    const int s = fontScale(width, height);
    const int pad = 3 * s;
    const int top = height - pad - kGlyphHeight * s;
    Canvas canvas{rgb, width, height};
    const std::string low = label(-scale), high = label(scale);
    drawText(canvas, low, pad, top, s);
    const int highX = width - pad - textWidth(high, s);
    drawText(canvas, high, highX, top, s);
    const int x0 = pad + textWidth(low, s) + pad, x1 = highX - pad;
    // No room for a bar; past this test the divisor x1 - x0 - 1 is at least 2.
    if (x1 - x0 < 3) return;
    // An outline keeps the grey middle apart from the grey background.
    canvas.fill(x0 - 1, top - 1, x1 + 1, top + kGlyphHeight * s + 1, kInk);
    for (int x = x0; x < x1; ++x) {
        // Runs from -1 in the first column to 1 in the last: in a bar of 101 columns, column 50
        // gives 0.
        const float t = -1.0f + 2.0f * float(x - x0) / float(x1 - x0 - 1);
        float color[3];
        curvatureColor(t * scale, scale, color);
        canvas.fill(x, top, x + 1, top + kGlyphHeight * s, color);
    }
}

}  // namespace qelsubd::cli
