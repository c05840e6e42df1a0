#pragma once

#include <cstdint>

// "Enemy.dat": 16-bit values, high byte first, each byte scrambled. The game's reader and the
// resource generator's writer share these constants.
//   high = b0 ^ ENEMY_DATA_KEY;  low = b1 ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED
constexpr std::uint8_t ENEMY_DATA_KEY = 0x5A;
constexpr std::uint8_t ENEMY_DATA_FIXED = 0xC3;
constexpr int END_OF_TYPES = 1000;
constexpr int MAX_FRAMES = 10;
constexpr int ENEMY_TYPES = 20;
constexpr int ENEMY_SHEET_WIDTH = 211;
constexpr int ENEMY_SHEET_HEIGHT = 116;

constexpr const char* ENEMY_DATA_FILE_NAME = "Enemy.dat";
// The longest file the table can take: 20 records of four properties and 10 rectangles, then
// the end mark (or the count that makes a record too many), two bytes a value. What lies
// beyond is never read.
constexpr int ENEMY_DATA_RECORD_VALUES = 5 + 4 * MAX_FRAMES;
constexpr int ENEMY_DATA_MAX_BYTES = 2 * (ENEMY_TYPES * ENEMY_DATA_RECORD_VALUES + 1);
