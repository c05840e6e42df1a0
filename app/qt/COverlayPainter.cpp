#include "app/qt/COverlayPainter.h"

#include "app/CPixelFont.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

const QColor COverlayPainter::TEXT(255, 255, 255);
const QColor COverlayPainter::HIGHLIGHT(255, 214, 64);
const QColor COverlayPainter::DIM(150, 160, 190);
const QColor COverlayPainter::SHADOW(8, 8, 24);

namespace {

const QColor PANEL_FILL(10, 14, 40, 200);
const QColor PANEL_SOLID_FILL(10, 14, 40, 240);
const QColor PANEL_FRAME(120, 140, 220);

// The marks, a row of eight bits each, the leftmost pixel in bit 7.
constexpr std::uint8_t MARKS[4][COverlayPainter::MARK_SIZE] = {
    {0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}, // pause
    {0x40, 0x60, 0x70, 0x78, 0x78, 0x70, 0x60, 0x40}, // play
    {0x00, 0x88, 0xCC, 0xEE, 0xEE, 0xCC, 0x88, 0x00}, // fast
    {0x00, 0x20, 0x30, 0x38, 0x38, 0x30, 0x20, 0x00}, // cursor
};

} // namespace

int COverlayPainter::UnitFor(const QRect& picture) {
    const int x = picture.width() / GAME_WIDTH;
    const int y = picture.height() / GAME_HEIGHT;
    return std::max(1, std::min(x, y));
}

void COverlayPainter::Panel(const QRect& box, bool solid) {
    m_painter.fillRect(box, solid ? PANEL_SOLID_FILL : PANEL_FILL);
    const int u = m_unit;
    m_painter.fillRect(box.left(), box.top(), box.width(), u, PANEL_FRAME);
    m_painter.fillRect(box.left(), box.top() + box.height() - u, box.width(), u, PANEL_FRAME);
    m_painter.fillRect(box.left(), box.top() + u, u, box.height() - 2 * u, PANEL_FRAME);
    m_painter.fillRect(box.left() + box.width() - u, box.top() + u, u, box.height() - 2 * u,
                       PANEL_FRAME);
}

int COverlayPainter::TextWidth(const char* utf8, int scale) const {
    return m_font.TextWidth(utf8) * scale * m_unit;
}

int COverlayPainter::TextHeight(int scale) const {
    return CPixelFont::HEIGHT * scale * m_unit;
}

int COverlayPainter::Text(int x, int y, const char* utf8, const QColor& colour, int scale) {
    if (!m_font.Loaded()) {
        return 0;
    }
    Glyphs(x + m_unit, y + m_unit, utf8, SHADOW, scale);
    Glyphs(x, y, utf8, colour, scale);
    return TextWidth(utf8, scale);
}

int COverlayPainter::TextCentered(int cx, int y, const char* utf8, const QColor& colour,
                                  int scale) {
    return Text(cx - TextWidth(utf8, scale) / 2, y, utf8, colour, scale);
}

void COverlayPainter::Glyphs(int x, int y, const char* utf8, const QColor& colour, int scale) {
    const int px = scale * m_unit;
    std::size_t pos = 0;
    std::uint16_t rows[CPixelFont::HEIGHT];
    while (utf8[pos] != 0) {
        int width = m_font.Glyph(CPixelFont::NextCodePoint(utf8, &pos), rows);
        if (width == 0) {
            width = m_font.Glyph(U'?', rows);
            if (width == 0) {
                continue;
            }
        }
        // Each row as runs of set pixels: one rectangle a run.
        for (int r = 0; r < CPixelFont::HEIGHT; ++r) {
            const std::uint16_t bits = rows[r];
            int c = 0;
            while (c < width) {
                if ((bits & (0x8000 >> c)) == 0) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < width && (bits & (0x8000 >> c)) != 0) {
                    ++c;
                }
                m_painter.fillRect(x + start * px, y + r * px, (c - start) * px, px, colour);
            }
        }
        x += width * px;
    }
}

void COverlayPainter::Bar(const QRect& box, double fraction, const QColor& fill) {
    const int u = m_unit;
    m_painter.fillRect(box, PANEL_FRAME);
    const QRect inside = box.adjusted(u, u, -u, -u);
    m_painter.fillRect(inside, SHADOW);
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Whole units filled, so the bar's end is as sharp as the rest.
    const int units = static_cast<int>(f * (inside.width() / u));
    m_painter.fillRect(inside.left(), inside.top(), units * u, inside.height(), fill);
}

void COverlayPainter::Mark(int x, int y, int kind, const QColor& colour) {
    if (kind < 0 || kind > MARK_CURSOR) {
        return;
    }
    const int u = m_unit;
    for (int r = 0; r < MARK_SIZE; ++r) {
        for (int c = 0; c < MARK_SIZE; ++c) {
            if ((MARKS[kind][r] & (0x80 >> c)) != 0) {
                m_painter.fillRect(x + c * u, y + r * u, u, u, colour);
            }
        }
    }
}
