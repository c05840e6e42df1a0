// The playfield's background, status-line frame and divider: members of CBattle.
#include "match/CBattle.h"

namespace {

constexpr host::Rect STATUS_FRAME = {0, 0, 239, 11};
constexpr int STATUS_FRAME_Y = 308;
constexpr host::Rect DIVIDER_STRIP = {42, 0, 44, 319};
constexpr int DIVIDER_X = 236;

// The visible part of a playfield that the star layers cover: columns 0-238, rows 0-318.
constexpr int STAR_AREA_WIDTH = 239;
constexpr int STAR_AREA_HEIGHT = 319;

constexpr int FAR_SCROLL = 2;
constexpr int NEAR_SCROLL = 7;

// Keeps an offset where every piece of the wrapped copy has a size.
void WrapOffset(int& x, int& y) {
    if (x >= 238) {
        x = 1;
    } else if (x <= 1) {
        x = 238;
    }
    if (y >= 318) {
        y = 1;
    }
}

} // namespace

void CBattle::DrawBackground(int player) {
    m_farStarY[player] += FAR_SCROLL;
    m_nearStarY[player] += NEAR_SCROLL;
    WrapOffset(m_farStarX[player], m_farStarY[player]);
    WrapOffset(m_nearStarX[player], m_nearStarY[player]);
    DrawStarLayer(m_farStarX[player], m_farStarY[player], player, 0);
    DrawStarLayer(m_nearStarX[player], m_nearStarY[player], player, 1);
}

void CBattle::DrawStarLayer(int x, int y, int player, int layer) {
    // The sheet's 239x319 area moved right by x and down by y, wrapped around, in four pieces.
    const int w = STAR_AREA_WIDTH - x;
    const int h = STAR_AREA_HEIGHT - y;
    const bool useKey = layer == 1;
    CSurface& field = m_playfields[player];
    field.BltFast(0, 0, m_starSheet, {w, h, STAR_AREA_WIDTH, STAR_AREA_HEIGHT}, useKey);
    field.BltFast(x, 0, m_starSheet, {0, h, w, STAR_AREA_HEIGHT}, useKey);
    field.BltFast(0, y, m_starSheet, {w, 0, STAR_AREA_WIDTH, h}, useKey);
    field.BltFast(x, y, m_starSheet, {0, 0, w, h}, useKey);
}

void CBattle::DrawStatusFrame() {
    for (int i = 0; i < PLAYERS; ++i) {
        m_playfields[i].BltFast(0, STATUS_FRAME_Y, m_statusSheet, STATUS_FRAME, true);
    }
}

// Player 1's playfield only: the strip stands between the two fields in the window.
void CBattle::DrawDivider() {
    m_playfields[0].BltFast(DIVIDER_X, 0, m_shotSheet, DIVIDER_STRIP, false);
}
