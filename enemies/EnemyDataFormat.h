#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// "Enemy.dat": 16-bit values, high byte first, each byte scrambled. The game's reader and the
// resource generator's writer share these constants and the two functions below.
//   high = b0 ^ ENEMY_DATA_KEY;  low = b1 ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED
constexpr std::uint8_t ENEMY_DATA_KEY = 0x5A;
constexpr std::uint8_t ENEMY_DATA_FIXED = 0xC3;

// The value of the two bytes b0, b1 of the file, read with key.
constexpr int DecodeEnemyDataValue(std::uint8_t b0, std::uint8_t b1, std::uint8_t key) {
    return (b0 ^ key) * 256 + (b1 ^ key ^ ENEMY_DATA_FIXED);
}

// Appends value's two bytes, scrambled with key (a wrong key makes a file the game refuses).
inline void AppendEnemyDataValue(std::vector<std::uint8_t>& out, int value,
                                 std::uint8_t key = ENEMY_DATA_KEY) {
    const auto v = static_cast<unsigned>(value);
    out.push_back(static_cast<std::uint8_t>(((v >> 8) & 0xFF) ^ key));
    out.push_back(static_cast<std::uint8_t>((v & 0xFF) ^ key ^ ENEMY_DATA_FIXED));
}

// An enemy type with one picture, as the generator and the test worlds write it: its rectangle
// in the enemy sheet (right and bottom exclusive).
struct EnemyDataType {
    int speed;
    int reserved;
    int explosionSize;
    int hitPoints;
    int left, top, right, bottom;
};

// Appends the type's record: the picture count (1), the four values, the rectangle.
inline void AppendEnemyDataType(std::vector<std::uint8_t>& out, const EnemyDataType& type) {
    for (int value : {1, type.speed, type.reserved, type.explosionSize, type.hitPoints, type.left,
                      type.top, type.right, type.bottom}) {
        AppendEnemyDataValue(out, value);
    }
}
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
