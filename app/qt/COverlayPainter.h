#pragma once

#include <QColor>
#include <QRect>

class CPixelFont;
class QPainter;

// Draws over the game's picture in its pixel style: every piece is made of whole blocks of
// Unit() screen pixels (one of the game's pixels at the picture's scale, at least one screen
// pixel), filled in solid colours, never smoothed, so it stays sharp at any window size and
// in full screen. Positions and sizes are in the painter's (the view's) pixels.
//
//   COverlayPainter overlay(painter, font, COverlayPainter::UnitFor(picture));
//   overlay.Panel(box);                                      a dark panel, framed
//   overlay.Text(x, y, "PAUSE", COverlayPainter::TEXT, 2);  lettering, twice its size
//   overlay.Bar(box, 0.25);                                  a quarter filled
//   overlay.Mark(x, y, COverlayPainter::MARK_PAUSE, colour); a pause mark
//
// The results and arcade screens draw with the same calls, so they look alike.
class COverlayPainter {
public:
    // The game's picture, 480 by 320 of its pixels.
    static constexpr int GAME_WIDTH = 480;
    static constexpr int GAME_HEIGHT = 320;

    // The marks, each 8 by 8 units.
    static constexpr int MARK_PAUSE = 0;  // two upright bars
    static constexpr int MARK_PLAY = 1;   // a triangle pointing right
    static constexpr int MARK_FAST = 2;   // two triangles
    static constexpr int MARK_CURSOR = 3; // a small triangle, for the chosen item
    static constexpr int MARK_SIZE = 8;

    // The overlay's colours.
    static const QColor TEXT;      // white
    static const QColor HIGHLIGHT; // the chosen item, the pause mark
    static const QColor DIM;       // what is not chosen
    static const QColor SHADOW;    // under the lettering

    COverlayPainter(QPainter& painter, const CPixelFont& font, int unit)
        : m_painter(painter), m_font(font), m_unit(unit < 1 ? 1 : unit) {}

    // One game pixel at the picture's size in screen pixels, whole: the smaller of the two
    // scales, rounded down, and never below one.
    static int UnitFor(const QRect& picture);
    int Unit() const { return m_unit; }

    // A panel: a dark, see-through fill with a one-unit light frame. solid: almost opaque, for
    // a screen of lines to read over the round's bright result captions.
    void Panel(const QRect& box, bool solid = false);
    // UTF-8 text (ended by a zero byte) with its top-left corner at (x, y), each font pixel scale
    // units square, with a one-unit shadow to its lower right. Returns its width. A character the
    // font lacks is drawn as '?'; without a font nothing is drawn and the width is 0.
    int Text(int x, int y, const char* utf8, const QColor& colour, int scale = 1);
    int TextWidth(const char* utf8, int scale = 1) const;
    // Height of a line of text at that scale.
    int TextHeight(int scale = 1) const;
    // Centred on column cx.
    int TextCentered(int cx, int y, const char* utf8, const QColor& colour, int scale = 1);
    // A framed bar filled from the left by fraction (0 to 1, held there).
    void Bar(const QRect& box, double fraction, const QColor& fill = HIGHLIGHT);
    // A mark with its top-left corner at (x, y).
    void Mark(int x, int y, int kind, const QColor& colour);

private:
    void Glyphs(int x, int y, const char* utf8, const QColor& colour, int scale);

    QPainter& m_painter;
    const CPixelFont& m_font;
    int m_unit;
};
