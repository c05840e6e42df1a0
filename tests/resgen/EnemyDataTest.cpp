// "Enemy.dat" as the generator writes it, decoded the way the game's reader does.
#include "enemies/CDataFile.h"
#include "enemies/EnemyDataFormat.h"
#include "tools/resgen/pictures/PictureArt.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Record {
    int count = 0, speed = 0, reserved = 0, explosion = 0, hp = 0;
    std::vector<std::array<int, 4>> frames;
};

std::vector<std::uint8_t> GeneratedEnemyData() {
    return EncodeEnemyData();
}

// Reads records until the terminator through the game's own reader; fails the test if the
// file ends first. used is the number of bytes the records and the terminator take.
std::vector<Record> Decode(const std::vector<std::uint8_t>& bytes, std::size_t* used) {
    CDataFile file;
    EXPECT_EQ(file.OpenMemory(bytes.data(), bytes.size(), CDataFile::MODE_READ), 1);
    file.SetKey(ENEMY_DATA_KEY);
    std::size_t values = 0;
    auto next = [&]() {
        ++values;
        return file.ReadValue();
    };
    std::vector<Record> out;
    while (!file.RanOut() && out.size() <= static_cast<std::size_t>(ENEMY_TYPES)) {
        int count = next();
        if (file.RanOut() || count == END_OF_TYPES) {
            break;
        }
        Record r;
        r.count = count;
        r.speed = next();
        r.reserved = next();
        r.explosion = next();
        r.hp = next();
        for (int i = 0; i < count && i < MAX_FRAMES; ++i) {
            std::array<int, 4> f{};
            for (int& v : f) {
                v = next();
            }
            r.frames.push_back(f);
        }
        out.push_back(r);
    }
    EXPECT_FALSE(file.RanOut()) << "the file ends before its terminator";
    file.Close();
    *used = values * 2;
    return out;
}

TEST(EnemyData, DecodesToSixTypesAndEndsRightAfterTheTerminator) {
    std::vector<std::uint8_t> bytes = GeneratedEnemyData();
    std::size_t used = 0;
    std::vector<Record> types = Decode(bytes, &used);
    ASSERT_GE(types.size(), 6u);
    EXPECT_LE(types.size(), static_cast<std::size_t>(ENEMY_TYPES));
    EXPECT_EQ(used, bytes.size()) << "bytes after the terminator are never read";
}

TEST(EnemyData, EveryTypeMeetsWhatTheGameRequires) {
    std::size_t used = 0;
    std::vector<Record> types = Decode(GeneratedEnemyData(), &used);
    ASSERT_GE(types.size(), 6u);
    // Widest box each type may have, and the tallest (0 for no limit).
    struct Limit {
        int maxWidth, maxHeight;
    };
    const Limit limits[6] = {{48, 0}, {68, 0}, {98, 0}, {37, 37}, {37, 37}, {24, 24}};
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        const Record& r = types[static_cast<std::size_t>(t)];
        ASSERT_GE(r.count, 1) << "a type without a picture takes the box of an older record";
        ASSERT_LE(r.count, MAX_FRAMES);
        const auto& f = r.frames[0];
        int w = f[2] - f[0];
        int h = f[3] - f[1];
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_GE(f[0], 0);
        EXPECT_GE(f[1], 0);
        EXPECT_LE(f[2], ENEMY_SHEET_WIDTH);
        EXPECT_LE(f[3], ENEMY_SHEET_HEIGHT);
        EXPECT_GE(r.explosion, 1) << "size 0 never explodes and stays in play";
        EXPECT_LE(r.explosion, 8) << "c + 1 must name a sound slot";
        EXPECT_GE(r.hp, 1);
        EXPECT_GE(r.speed, 1) << "a falling enemy with speed 0 would never leave";
        EXPECT_LE(w, limits[t].maxWidth);
        if (limits[t].maxHeight > 0) {
            EXPECT_LE(h, limits[t].maxHeight);
        }
        if (t <= 2) {
            EXPECT_GE(w, 2);
            EXPECT_GE(h, 2);
            EXPECT_EQ(w, h) << "rocks are hit as circles";
        }
        // Frame 0 is clear of the explosion picture and the launcher of the same sheet.
        const int others[2][4] = {{0, 63, 50, 113}, {115, 65, 146, 95}};
        for (const auto& o : others) {
            bool overlap = f[0] < o[2] && o[0] < f[2] && f[1] < o[3] && o[1] < f[3];
            EXPECT_FALSE(overlap);
        }
    }
    // The rocks grow with their type, so the bigger rocks are the ones that burst.
    EXPECT_LT(types[0].frames[0][2] - types[0].frames[0][0],
              types[1].frames[0][2] - types[1].frames[0][0]);
    EXPECT_LT(types[1].frames[0][2] - types[1].frames[0][0],
              types[2].frames[0][2] - types[2].frames[0][0]);
}

TEST(EnemyData, ValuesAreScrambledWithTheSharedConstants) {
    std::vector<std::uint8_t> bytes = GeneratedEnemyData();
    ASSERT_GE(bytes.size(), 2u);
    // The last value is the terminator 1000 = 0x03E8.
    EXPECT_EQ(bytes[bytes.size() - 2], 0x03 ^ ENEMY_DATA_KEY);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xE8 ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED);
}

} // namespace
