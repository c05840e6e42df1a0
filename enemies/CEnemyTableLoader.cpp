/*
 * Turns the values of the enemy data file into type records, then judges whether the game can use
 * them. Read fills the table and returns how many records it completed; Check takes that count and
 * relies on the widths and heights Read derived from frame 0. Both stop at the first failure and
 * describe it in the problem buffer.
 */
#include "enemies/CEnemyTableLoader.h"

#include <cstdio>

namespace {
// The widest box of each type that still fits the range it is created in.
struct SizeLimit {
    int type;
    int maxWidth;
    int maxHeight; // 0: no limit
};
// In every row the width limit and the largest x add up to 237, for example 189 + 48 or 200 + 37.
// Types without a row are bounded only by the sheet.
constexpr SizeLimit SIZE_LIMITS[] = {
    {0, 48, 0},  // spawned at x up to 189
    {1, 68, 0},  // up to 169
    {2, 98, 0},  // up to 139
    {3, 37, 37}, // evasive: clamped to x <= 200, y <= 280
    {4, 37, 37},
};

// The explosion size names a sound slot (size + 1) and sets how long the explosion lasts.
constexpr int MIN_EXPLOSION_SIZE = 1;
// Size 8 names sound slot 9 and lasts 160 frames (20 * 8). Size 0 would put an explosion's state
// at 0, below EXPLODING, where the enemy counts as flying.
constexpr int MAX_EXPLOSION_SIZE = 8;
// Rocks are tested as ellipses with half the box as radii.
constexpr int ROCK_TYPES = 3;
// A side of 2 gives a radius of 1, while 1 / 2 in integer arithmetic is 0.
constexpr int MIN_ROCK_SIZE = 2;
} // namespace

// Writes straight into table, so after -1 the records read so far, and perhaps part of the next
// one, have already been overwritten. A caller that needs the old contents must pass a copy.
int CEnemyTableLoader::Read(CDataFile& file, CEnemy (&table)[ENEMY_TYPES], char* problem,
                            std::size_t problemSize) {
    int loaded = 0;
    for (;;) {
        const int count = file.ReadValue();
        if (file.RanOut()) {
            break;
        }
        // Tested before both limits below: 1000 is above MAX_FRAMES, and a full table of 20
        // records must still accept its end mark.
        if (count == END_OF_TYPES) {
            return loaded;
        }
        // After 20 records loaded is 20, one past the last index, so this must come before
        // table[loaded] is touched.
        if (loaded >= ENEMY_TYPES) {
            std::snprintf(problem, problemSize, "敵の種類が %d を超えています。", ENEMY_TYPES);
            return -1;
        }
        if (count > MAX_FRAMES) {
            std::snprintf(problem, problemSize, "種類 %d の絵の数 %d が %d を超えています。",
                          loaded, count, MAX_FRAMES);
            return -1;
        }
        CEnemy& type = table[loaded];
        type.m_speed = file.ReadValue();
        type.m_reserved = file.ReadValue();
        type.m_explosionSize = file.ReadValue();
        type.m_hitPoints = file.ReadValue();
        for (int f = 0; f < count; ++f) {
            host::Rect& r = type.m_frames[f];
            r.left = file.ReadValue();
            r.top = file.ReadValue();
            r.right = file.ReadValue();
            r.bottom = file.ReadValue();
        }
        // One test covers a file that ended at any value of the record and keeps that record out
        // of the count, so the message below names its index.
        if (file.RanOut()) {
            break;
        }
        // With no rectangle of its own the record keeps frame 0 as it stood.
        type.m_width = type.m_frames[0].right - type.m_frames[0].left;
        type.m_height = type.m_frames[0].bottom - type.m_frames[0].top;
        ++loaded;
    }
    if (file.EndedInsideValue()) {
        std::snprintf(problem, problemSize, "値の途中でファイルが終わっています。");
    } else {
        std::snprintf(problem, problemSize,
                      "終わりの印 (%d) より前でファイルが終わっています (種類 %d を読む途中)。",
                      END_OF_TYPES, loaded);
    }
    return -1;
}

bool CEnemyTableLoader::Check(const CEnemy (&table)[ENEMY_TYPES], int loaded, char* problem,
                              std::size_t problemSize) {
    if (loaded < REQUIRED_TYPES) {
        std::snprintf(problem, problemSize,
                      "敵の種類 0 から %d が必要ですが、%d 種類しかありません。",
                      REQUIRED_TYPES - 1, loaded);
        return false;
    }
    for (int k = 0; k < loaded && k < ENEMY_TYPES; ++k) {
        const CEnemy& type = table[k];
        const host::Rect& r = type.m_frames[0];
        // right and bottom are exclusive, so 211 and 116 themselves are allowed.
        if (r.left < 0 || r.top < 0 || r.right > ENEMY_SHEET_WIDTH ||
            r.bottom > ENEMY_SHEET_HEIGHT || r.right <= r.left || r.bottom <= r.top) {
            std::snprintf(problem, problemSize,
                          "種類 %d の絵 0 (%d, %d, %d, %d) が敵の絵 (%d×%d) の外にあるか、"
                          "大きさがありません。",
                          k, r.left, r.top, r.right, r.bottom, ENEMY_SHEET_WIDTH,
                          ENEMY_SHEET_HEIGHT);
            return false;
        }
        if (type.m_explosionSize < MIN_EXPLOSION_SIZE ||
            type.m_explosionSize > MAX_EXPLOSION_SIZE) {
            std::snprintf(problem, problemSize,
                          "種類 %d の爆発の大きさ %d は %d から %d でなければなりません。", k,
                          type.m_explosionSize, MIN_EXPLOSION_SIZE, MAX_EXPLOSION_SIZE);
            return false;
        }
        if (k < ROCK_TYPES && (type.m_width < MIN_ROCK_SIZE || type.m_height < MIN_ROCK_SIZE)) {
            std::snprintf(problem, problemSize,
                          "種類 %d の大きさ %d×%d は小さすぎます (%d×%d 以上)。", k, type.m_width,
                          type.m_height, MIN_ROCK_SIZE, MIN_ROCK_SIZE);
            return false;
        }
        for (const SizeLimit& limit : SIZE_LIMITS) {
            if (limit.type != k) {
                continue;
            }
            // A type 3 box of 37×38 fails on its height alone; for type 0 a maxHeight of 0
            // switches the height test off.
            if (type.m_width > limit.maxWidth ||
                (limit.maxHeight > 0 && type.m_height > limit.maxHeight)) {
                if (limit.maxHeight > 0) {
                    std::snprintf(problem, problemSize,
                                  "種類 %d の大きさ %d×%d が %d×%d を超えています。", k,
                                  type.m_width, type.m_height, limit.maxWidth, limit.maxHeight);
                } else {
                    std::snprintf(problem, problemSize, "種類 %d の幅 %d が %d を超えています。", k,
                                  type.m_width, limit.maxWidth);
                }
                return false;
            }
        }
    }
    return true;
}
