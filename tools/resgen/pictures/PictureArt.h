#pragma once

#include "tools/resgen/image/Canvas.h"
#include "tools/resgen/image/Color.h"
#include "tools/resgen/image/IndexedImage.h"

#include <cstdint>
#include <vector>

// The painters of the game's pictures. Each returns the bitmap at its resource size.
IndexedImage PaintShipSheet();    // 131
IndexedImage PaintShotSheet();    // 135
IndexedImage PaintHudSheet();     // 152
IndexedImage PaintEnemySheet();   // 158
IndexedImage PaintCaptionSheet(); // 159
IndexedImage PaintLogoSheet();    // 161
IndexedImage PaintTitlePicture(); // 164
IndexedImage PaintCreditsSheet(); // 170
IndexedImage PaintStatusFrame();  // 175, as the 233x10 bitmap
// 165: a 4-bit picture and its own 16 colours.
IndexedImage PaintAboutPicture(std::vector<Rgb8>& table);

// Shared pieces.
// A fireball from a white core to dark smoke, filling a w x h box.
void PaintFireball(Canvas& canvas, int left, int top, int w, int h, std::uint32_t seed,
                   float smokiness);
// An explosion composed of several fireballs, each with its own shape, tilt and stage,
// filling a w x h box; freshness 1 is a new blast, lower values older ones.
void PaintBlast(Canvas& canvas, int left, int top, int w, int h, std::uint32_t seed,
                float freshness);
// The enemies' explosion, which the game stretches over every exploding enemy: a fireball
// around a hot core whose ragged outer band tiles, so copies side by side join into one blast.
void PaintEnemyExplosion(Canvas& canvas, int left, int top, int size, std::uint32_t seed);
// A player's ship: player 0 or 1, roll in radians (0 straight), engine frame 0 or 1.
void PaintPlayerShip(Canvas& canvas, int left, int top, int w, int h, int player, float roll,
                     int frame);

// Icons as RGBA PNG files.
std::vector<std::uint8_t> PaintIcon(int id, int size);

// "Enemy.dat" with the types that bitmap 158 pictures.
std::vector<std::uint8_t> EncodeEnemyData();

// The sheet that shows every bitmap at twice its size with the copied rectangles outlined.
IndexedImage PaintContactSheet(const std::vector<std::pair<int, IndexedImage>>& bitmaps,
                               const IndexedImage& about, const std::vector<Rgb8>& aboutTable);
