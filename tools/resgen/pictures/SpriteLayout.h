#pragma once

#include "platform/CaptionLayout.h"

#include <array>

// Where the game copies its sprites from, in sheet pixels (left, top, right, bottom; right and
// bottom exclusive). The painters draw at these places and the contact sheet outlines them.
struct SpriteRect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

namespace layout {

// Ship sheet (bitmap 131, drawn as its 246x126 sheet).
constexpr std::array<SpriteRect, 6> kShip1Frames = {{{0, 0, 31, 31},
                                                     {32, 0, 63, 31},
                                                     {127, 0, 156, 31},
                                                     {157, 0, 186, 31},
                                                     {189, 0, 217, 31},
                                                     {217, 0, 245, 31}}};
constexpr std::array<SpriteRect, 2> kShip2Frames = {{{64, 0, 94, 31}, {96, 0, 126, 31}}};
constexpr int kHitOffset = 95; // hit pictures lie this far below their frames
constexpr SpriteRect kShield = {0, 37, 63, 94};
constexpr SpriteRect kLargeExplosion = {64, 32, 126, 93};
constexpr SpriteRect kSmallExplosion = {127, 32, 177, 82};

// Shot sheet (bitmap 135).
constexpr std::array<SpriteRect, 7> kShotKinds = {{{0, 0, 9, 9},
                                                   {36, 0, 42, 32},
                                                   {0, 33, 4, 49},
                                                   {7, 62, 13, 68},
                                                   {10, 33, 29, 52},
                                                   {17, 62, 23, 68},
                                                   {5, 38, 9, 55}}};
constexpr SpriteRect kBeam = {39, 0, 41, 320};
constexpr SpriteRect kDivider = {42, 0, 44, 319};

// HUD sheet (bitmap 152, drawn as its 209x115 sheet).
constexpr std::array<int, 10> kWinDigitX = {99, 1, 11, 23, 33, 44, 55, 66, 78, 88};
constexpr int kWinDigitTop = 2, kWinDigitWidth = 9, kWinDigitHeight = 19;
constexpr int kSmallDigitWidth = 5, kSmallDigitHeight = 10;
constexpr std::array<int, 3> kSmallDigitTop = {38, 63, 86}; // laser, special, damage
constexpr std::array<int, 3> kStripTop = {52, 75, 98};      // 9 rows each
constexpr int kStripRows = 9;
inline int SmallDigitX(int d) {
    return d == 0 ? 57 : 6 * d - 3;
}

// Enemy sheet (bitmap 158, drawn as its 211x116 sheet).
constexpr SpriteRect kExplosionPicture = {0, 63, 50, 113};
constexpr SpriteRect kLauncher = {115, 65, 146, 95};
// Frame 0 of enemy types 0 to 5.
constexpr std::array<SpriteRect, 6> kEnemyFrames = {{{90, 0, 114, 24},    // small rock
                                                     {53, 0, 89, 36},     // medium rock
                                                     {0, 0, 52, 52},      // large rock
                                                     {116, 0, 148, 32},   // player 1's fighter
                                                     {150, 0, 182, 32},   // player 2's fighter
                                                     {186, 2, 198, 14}}}; // fragment

// Caption sheet (bitmap 159): the places the match copies from (platform/CaptionLayout.h),
// indexed by caption number; caption 1 is never used.
constexpr SpriteRect FromGameRect(const host::Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
constexpr std::array<SpriteRect, CAPTION_COUNT> CaptionRects() {
    std::array<SpriteRect, CAPTION_COUNT> rects = {};
    for (int i = 0; i < CAPTION_COUNT; ++i) {
        rects[i] = FromGameRect(CAPTION_RECTS[i]);
    }
    return rects;
}
constexpr std::array<SpriteRect, CAPTION_COUNT> kCaptions = CaptionRects();
constexpr SpriteRect kWin = FromGameRect(CAPTION_WIN_RECT);
constexpr SpriteRect kLose = FromGameRect(CAPTION_LOSE_RECT);

// The title screen's 480x320 picture as the window shows it: columns 0-438 and rows 0-318,
// stretched to the whole client area, so everything is composed around column 219 and row 159
// and looks 480/439 times as wide as drawn.
constexpr SpriteRect kTitleView = {0, 0, 439, 319};
constexpr int kTitleViewCentreX = 219;
constexpr int kTitleViewCentreY = 159;
constexpr float kTitleViewStretch = 480.0f / 439.0f;

// Logo sheet (bitmap 161), and where the title code copies its two parts into the picture.
constexpr SpriteRect kLogo = {0, 0, 255, 250};
constexpr SpriteRect kLoading = {0, 256, 256, 299};
constexpr int kLogoAtX = 112, kLogoAtY = 50;
constexpr int kLoadingAtX = 192, kLoadingAtY = 200;

// Credits sheet (bitmap 170): the rows of the five bands and how wide each is shown. Bands
// 1, 3 and 5 slide in from the right and end at picture column 429; bands 2 and 4 slide in
// from the left and start at column 0.
constexpr std::array<SpriteRect, 5> kCreditBands = {{{0, 0, 281, 74},
                                                     {0, 75, 372, 132},
                                                     {0, 133, 308, 222},
                                                     {0, 223, 281, 297},
                                                     {0, 298, 281, 372}}};
constexpr std::array<bool, 5> kCreditBandFromLeft = {false, true, false, true, false};
constexpr int kCreditBandsRightEnd = 429;

// Status sheet (bitmap 175 enlarged to 240x12): the part copied, and the gauges that show
// through it at playfield row 309 (sheet row 1).
constexpr SpriteRect kStatusCopy = {0, 0, 239, 11};
// The game enlarges the 233x10 bitmap to the sheet by taking bitmap column d * 233 / 240 and
// row d * 10 / 12 for sheet column and row d.
constexpr int kStatusBitmapWidth = 233, kStatusBitmapHeight = 10;
constexpr int kStatusSheetWidth = 240, kStatusSheetHeight = 12;
// Where each gauge draws, in sheet pixels: its three digit places and its bar.
constexpr std::array<int, 3> kGaugeDigitX = {5, 85, 165};
constexpr std::array<int, 3> kGaugeBarX = {21, 103, 185};
constexpr int kGaugeBarWidth = 50;
// The parts of the gauges that the frame leaves open: the bars below the rail (sheet rows 2-9)
// and the strokes of each digit (box columns 1-3, rows 2-8: sheet rows 3-9). Everything else
// of the frame is opaque.
constexpr int kBarWindowTop = 2, kBarWindowBottom = 10;
constexpr int kGlyphWindowTop = 3, kGlyphWindowBottom = 10;
// The label boxes of L, B and D: a glyph 3 columns wide with a dark column either side, at
// sheet columns where the enlargement doubles none of them.
constexpr std::array<SpriteRect, 3> kStatusLabelBoxes = {{{1, 3, 6, 10},       // L
                                                          {75, 3, 80, 10},     // B
                                                          {156, 3, 161, 10}}}; // D

} // namespace layout
