/*
 * Checks how enemy type data gets from scrambled bytes into a CEnemy table. CDataFile turns byte
 * pairs into values and records how the input ended, CEnemyTableLoader::Read fills records until
 * the end mark, and Check then decides whether the loaded types are playable. The tests build
 * their input with EnemyDataWriter, feed it from memory or from a scratch folder, and go through
 * those layers in that order. Reading and checking fail separately: Read returns -1 for input it
 * can't read whole, while a table that loads well may still be refused by Check.
 */
#include "enemies/ActorTestKit.h"
#include "enemies/CDataFile.h"
#include "enemies/CEnemyTableLoader.h"

#include <gtest/gtest.h>

#include <string>

using namespace actors_test;

namespace {

// Reads a whole table from memory and returns the number of records, or -1 when the reader refuses
// the bytes. The reference to an array fixes the table's size at ENEMY_TYPES, and the caller's
// existing records are passed in as they stand, which the tests on kept values depend on.
int ReadFromMemory(const std::vector<std::uint8_t>& bytes, CEnemy (&table)[ENEMY_TYPES],
                   std::string* problemOut = nullptr) {
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    EXPECT_EQ(file.OpenMemory(bytes.data(), bytes.size(), CDataFile::MODE_READ), 1);
    char problem[256] = {};
    const int loaded = CEnemyTableLoader::Read(file, table, problem, sizeof problem);
    file.Close();
    if (problemOut != nullptr) {
        *problemOut = problem;
    }
    return loaded;
}

TEST(DataFile, ValuesAreUnscrambledWithTheKeyAndTheFixedByte) {
    // high = b0 ^ k, low = b1 ^ k ^ f
    const std::uint8_t bytes[] = {
        static_cast<std::uint8_t>(0x12 ^ ENEMY_DATA_KEY),
        static_cast<std::uint8_t>(0x34 ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED),
        static_cast<std::uint8_t>(0xFF ^ ENEMY_DATA_KEY),
        static_cast<std::uint8_t>(0xFF ^ ENEMY_DATA_KEY ^ ENEMY_DATA_FIXED),
    };
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    ASSERT_EQ(file.OpenMemory(bytes, sizeof bytes, CDataFile::MODE_READ), 1);
    EXPECT_EQ(file.ReadValue(), 0x1234);
    // Both bytes at 0xFF give 65535, not -1: values are unsigned 16-bit numbers.
    EXPECT_EQ(file.ReadValue(), 65535);
    EXPECT_FALSE(file.RanOut());
    // Zero is also a legal value, so only RanOut tells a stored 0 from the end of the data.
    EXPECT_EQ(file.ReadValue(), 0);
    EXPECT_TRUE(file.RanOut());
    EXPECT_FALSE(file.EndedInsideValue());

    // Another key reads other values from the same bytes.
    file.SetKey(static_cast<unsigned char>(ENEMY_DATA_KEY ^ 0x01));
    // Opening again starts over at the first byte.
    ASSERT_EQ(file.OpenMemory(bytes, sizeof bytes, CDataFile::MODE_READ), 1);
    // The key applies to both bytes, so flipping its lowest bit turns 0x12 into 0x13 and 0x34 into
    // 0x35.
    EXPECT_EQ(file.ReadValue(), 0x1335);
}

TEST(DataFile, AFileEndingInsideAValueYieldsZeroAndSaysSo) {
    // Three bytes make one whole value and half of a second, so the second read is the one that
    // fails.
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03};
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    ASSERT_EQ(file.OpenMemory(bytes, sizeof bytes, CDataFile::MODE_READ), 1);
    file.ReadValue();
    EXPECT_EQ(file.ReadValue(), 0);
    EXPECT_TRUE(file.RanOut());
    EXPECT_TRUE(file.EndedInsideValue());
}

TEST(DataFile, ReadsAFileByNameUpToTheLongestTableTheGameCanTake) {
    ScratchFolder dir{true};
    EnemyDataWriter w;
    // Values well past the longest file: those beyond it are never read.
    const int written = ENEMY_DATA_MAX_BYTES / 2 + CDataFile::BUFFER_SIZE;
    for (int i = 0; i < written; ++i) {
        w.Value(i * 7 % 65536);
    }
    w.WriteTo("values.bin");
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    ASSERT_EQ(file.Open("values.bin", CDataFile::MODE_READ), 1);
    // Each value takes two bytes, hence the halved limit. Within it the multiples of 7 stay below
    // 65536 and all differ, so a skipped or repeated stretch shows at once.
    for (int i = 0; i < ENEMY_DATA_MAX_BYTES / 2; ++i) {
        ASSERT_EQ(file.ReadValue(), i * 7 % 65536) << "value " << i;
    }
    EXPECT_FALSE(file.RanOut());
    // The file on disk goes on, but the reader treats the limit as the end. The limit falls
    // between two values, so this doesn't count as ending inside one.
    EXPECT_EQ(file.ReadValue(), 0);
    EXPECT_TRUE(file.RanOut());
    EXPECT_FALSE(file.EndedInsideValue());
    file.Close();
    EXPECT_EQ(file.Open("missing.bin", CDataFile::MODE_READ), 0);
    EXPECT_EQ(file.OpenError().problem, host::FileProblem::Missing);
    // After a failed Open, reading is still allowed and yields 0.
    EXPECT_EQ(file.ReadValue(), 0);
}

TEST(DataFile, TheLongestFileHoldsTwentyFullRecordsAndTheValueAfterThem) {
    // Twenty records of ten rectangles and then the end mark: the whole file is read.
    EnemyDataWriter w;
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        TypeRecord r;
        // A different speed per record lets the last one be recognised: record 19 holds 20.
        r.speed = k + 1;
        for (int f = 0; f < MAX_FRAMES; ++f) {
            r.frames.push_back({f, 0, f + 10, 10});
        }
        w.Record(r);
    }
    w.End();
    // A full record is 5 fields and 10 rectangles of 4 values, so 45 values or 90 bytes. Twenty
    // take 1800 bytes and the end mark 2 more, 1802 in all.
    ASSERT_EQ(w.bytes.size(), static_cast<std::size_t>(ENEMY_DATA_MAX_BYTES));
    // Anything after the end mark lies beyond the limit.
    w.Value(1234);
    ScratchFolder dir{true};
    w.WriteTo("full.dat");
    CDataFile file;
    file.SetKey(ENEMY_DATA_KEY);
    ASSERT_EQ(file.Open("full.dat", CDataFile::MODE_READ), 1);
    CEnemy table[ENEMY_TYPES];
    char problem[256] = {};
    EXPECT_EQ(CEnemyTableLoader::Read(file, table, problem, sizeof problem), ENEMY_TYPES)
        << problem;
    EXPECT_EQ(table[ENEMY_TYPES - 1].m_speed, ENEMY_TYPES);
    // Read has already consumed the end mark, so this would return 1234 if the limit did not hold.
    EXPECT_EQ(file.ReadValue(), 0);
    EXPECT_TRUE(file.RanOut());
}

TEST(DataFile, AnyModeButReadingYieldsZero) {
    const std::uint8_t bytes[] = {0x11, 0x22};
    CDataFile file;
    // The refused mode leaves nothing open, so the bytes have no influence on the 0 read next.
    EXPECT_EQ(file.OpenMemory(bytes, sizeof bytes, 2), 0);
    EXPECT_EQ(file.ReadValue(), 0);
}

TEST(EnemyTable, RecordsFillTheTableInOrderWithTheBoxFromFrameZero) {
    CEnemy table[ENEMY_TYPES];
    const int loaded = ReadFromMemory(PlayableFile().bytes, table);
    ASSERT_EQ(loaded, 6);
    const std::vector<TypeRecord> types = PlayableTypes();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(table[k].m_speed, types[k].speed);
        EXPECT_EQ(table[k].m_reserved, types[k].reserved);
        EXPECT_EQ(table[k].m_explosionSize, types[k].explosionSize);
        EXPECT_EQ(table[k].m_hitPoints, types[k].hitPoints);
        EXPECT_EQ(table[k].m_width, types[k].frames[0].right - types[k].frames[0].left);
        EXPECT_EQ(table[k].m_height, types[k].frames[0].bottom - types[k].frames[0].top);
    }
    // Type 5 is the one with two frames. Its second is 4 x 4, yet the box checked above is 6 x 6,
    // because only frame 0 sets it.
    EXPECT_EQ(table[5].m_frames[1].left, 206);
    EXPECT_EQ(table[5].m_frames[1].bottom, 4);
    char problem[256] = {};
    EXPECT_TRUE(CEnemyTableLoader::Check(table, loaded, problem, sizeof problem)) << problem;
}

TEST(EnemyTable, OnlyTheTerminatorLoadsNothingAndLeavesEveryRecord) {
    CEnemy table[ENEMY_TYPES];
    // Marks planted before loading show whether the reader clears or rewrites records that the
    // file doesn't contain.
    table[0].m_speed = 77;
    table[3].m_frames[0] = {1, 2, 3, 4};
    EnemyDataWriter w;
    w.End();
    EXPECT_EQ(ReadFromMemory(w.bytes, table), 0);
    EXPECT_EQ(table[0].m_speed, 77);
    EXPECT_EQ(table[3].m_frames[0].right, 3);
    char problem[256] = {};
    EXPECT_FALSE(CEnemyTableLoader::Check(table, 0, problem, sizeof problem));
    // The text looked for means "0 to 5", the types that must be present.
    EXPECT_NE(std::string(problem).find("0 から 5"), std::string::npos) << problem;
}

TEST(EnemyTable, ACountOfZeroKeepsFrameZeroAsItStood) {
    CEnemy table[ENEMY_TYPES];
    table[0].m_frames[0] = {10, 20, 25, 50};
    EnemyDataWriter w;
    // No rectangle follows the five fields, but the box is still worked out from the frame 0
    // already in the table: 25 - 10 = 15 wide and 50 - 20 = 30 high.
    w.Record({9, 0, 2, 4, {}}).End();
    ASSERT_EQ(ReadFromMemory(w.bytes, table), 1);
    EXPECT_EQ(table[0].m_speed, 9);
    EXPECT_EQ(table[0].m_width, 15);
    EXPECT_EQ(table[0].m_height, 30);
}

TEST(EnemyTable, BytesAfterTheTerminatorAreNeverRead) {
    EnemyDataWriter w = PlayableFile();
    w.bytes.push_back(0x01); // a cut value and junk after the end change nothing
    w.Value(11).Value(3);
    CEnemy table[ENEMY_TYPES];
    EXPECT_EQ(ReadFromMemory(w.bytes, table), 6);
    // Record 6 would be the next one filled, so its speed would change if reading went on.
    EXPECT_EQ(table[6].m_speed, 0);
}

TEST(EnemyTable, LoadingTheSameFileAgainGivesTheSameTable) {
    CEnemy first[ENEMY_TYPES];
    ReadFromMemory(PlayableFile().bytes, first);
    CEnemy again[ENEMY_TYPES];
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        // The second load goes over a table that is already filled, not over a fresh one.
        again[k] = first[k];
    }
    ReadFromMemory(PlayableFile().bytes, again);
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        EXPECT_EQ(again[k].m_width, first[k].m_width);
        EXPECT_EQ(again[k].m_frames[0].left, first[k].m_frames[0].left);
        EXPECT_EQ(again[k].m_hitPoints, first[k].m_hitPoints);
    }
}

// Files the reader refuses, each with the words its problem must name.
struct BadFile {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* mentions;
};

// Each case breaks one rule of the format and names a piece of text that the reader's message must
// contain.
std::vector<BadFile> UnreadableFiles() {
    std::vector<BadFile> cases;
    {
        EnemyDataWriter w;
        std::vector<TypeRecord> types = PlayableTypes();
        // The count says 11 while only one rectangle is written; the refusal must come from the
        // count, one above the limit of 10.
        w.Record(types[0]).Record(types[1], 11);
        cases.push_back({"count above 10", w.bytes, "11"});
    }
    {
        EnemyDataWriter w;
        TypeRecord r = PlayableTypes()[0];
        // One record more than the table has room for, with a proper end mark, so the number of
        // records is the only thing wrong.
        for (int k = 0; k < ENEMY_TYPES + 1; ++k) {
            w.Record(r);
        }
        w.End();
        cases.push_back({"21 records", w.bytes, "20"});
    }
    {
        EnemyDataWriter w;
        for (const TypeRecord& r : PlayableTypes()) {
            w.Record(r);
        }
        cases.push_back({"no terminator", w.bytes, "1000"});
    }
    {
        EnemyDataWriter w = PlayableFile();
        w.bytes.resize(w.bytes.size() - 1); // the terminator's second byte is missing
        // The text means "in the middle of a value", which sets this apart from a file that stops
        // between values.
        cases.push_back({"cut inside the terminator", w.bytes, "値の途中"});
    }
    {
        EnemyDataWriter w;
        w.Record(PlayableTypes()[0]);
        // Six bytes are three whole values, leaving only the left side of the rectangle. The data
        // ends between values, so the message is the one for a lacking end mark.
        w.bytes.resize(w.bytes.size() - 6); // inside the last rectangle
        cases.push_back({"cut inside a record", w.bytes, "1000"});
    }
    cases.push_back({"empty file", {}, "1000"});
    return cases;
}

TEST(EnemyTable, TheReaderRefusesFilesItCannotReadWholeAndStaysInsideTheTable) {
    for (const BadFile& bad : UnreadableFiles()) {
        CEnemy table[ENEMY_TYPES];
        std::string problem;
        // The result must be -1 and not 0, since 0 is the proper answer for a file holding only
        // the end mark.
        EXPECT_EQ(ReadFromMemory(bad.bytes, table, &problem), -1) << bad.what;
        EXPECT_NE(problem.find(bad.mentions), std::string::npos) << bad.what << ": " << problem;
    }
}

// One change to the playable six types and whether the table still passes.
struct TypeChange {
    const char* what;
    int type;
    host::Rect frame0;
    int explosionSize;
    bool passes;
};

TEST(EnemyTable, TheCheckHoldsEachTypeToWhatTheGameNeeds) {
    // A negative left side means no change, so a case can't itself test a frame with a negative
    // left side.
    const host::Rect keep = {-1, -1, -1, -1}; // frame 0 as in the playable set
    const int same = -1;                      // explosion size as in the playable set
    const TypeChange cases[] = {
        {"type 0 at 48 wide", 0, {0, 0, 48, 40}, same, true},
        {"type 0 at 49 wide", 0, {0, 0, 49, 40}, same, false},
        {"type 1 at 68 wide", 1, {0, 0, 68, 30}, same, true},
        {"type 1 at 69 wide", 1, {0, 0, 69, 30}, same, false},
        {"type 2 at 98 wide", 2, {0, 0, 98, 50}, same, true},
        {"type 2 at 99 wide", 2, {0, 0, 99, 50}, same, false},
        {"type 3 at 37 x 37", 3, {0, 0, 37, 37}, same, true},
        {"type 3 at 38 wide", 3, {0, 0, 38, 30}, same, false},
        {"type 4 at 38 high", 4, {0, 0, 30, 38}, same, false},
        {"type 5 large", 5, {0, 0, 100, 100}, same, true},
        {"rock 2 x 2", 0, {0, 0, 2, 2}, same, true},
        {"rock 1 wide", 0, {0, 0, 1, 20}, same, false},
        {"rock 1 high", 2, {0, 0, 20, 1}, same, false},
        {"evasive 1 x 1", 3, {0, 0, 1, 1}, same, true},
        {"frame at the sheet's corner", 5, {205, 110, 211, 116}, same, true},
        {"frame past the right edge", 5, {205, 110, 212, 116}, same, false},
        {"frame past the bottom", 5, {205, 110, 211, 117}, same, false},
        {"empty frame", 5, {10, 10, 10, 20}, same, false},
        {"reversed frame", 4, {20, 10, 10, 20}, same, false},
        {"explosion size 0", 2, keep, 0, false},
        {"explosion size 1", 2, keep, 1, true},
        {"explosion size 8", 2, keep, 8, true},
        {"explosion size 9", 2, keep, 9, false},
    };
    for (const TypeChange& c : cases) {
        // Each case starts from a new copy of the playable set, so changes never add up and a
        // refusal has a single cause.
        std::vector<TypeRecord> types = PlayableTypes();
        if (c.frame0.left >= 0) {
            types[c.type].frames[0] = c.frame0;
        }
        if (c.explosionSize != same) {
            types[c.type].explosionSize = c.explosionSize;
        }
        EnemyDataWriter w;
        for (const TypeRecord& r : types) {
            w.Record(r);
        }
        w.End();
        CEnemy table[ENEMY_TYPES];
        const int loaded = ReadFromMemory(w.bytes, table);
        // The reader accepts even empty or reversed frames and bad explosion sizes; judging them
        // is left to Check.
        ASSERT_EQ(loaded, 6) << c.what;
        char problem[256] = {};
        EXPECT_EQ(CEnemyTableLoader::Check(table, loaded, problem, sizeof problem), c.passes)
            << c.what << ": " << problem;
        if (!c.passes) {
            // The message must name the changed type: the text before the number means "type", so
            // a refusal for some other record doesn't pass.
            EXPECT_NE(std::string(problem).find("種類 " + std::to_string(c.type)),
                      std::string::npos)
                << c.what << ": " << problem;
        }
    }
}

TEST(EnemyTable, RecordsBeyondTheSixUsedOnesAreCheckedToo) {
    std::vector<TypeRecord> types = PlayableTypes();
    types.push_back({1, 0, 0, 1, {{0, 0, 5, 5}}}); // type 6 with no explosion
    EnemyDataWriter w;
    for (const TypeRecord& r : types) {
        w.Record(r);
    }
    w.End();
    CEnemy table[ENEMY_TYPES];
    const int loaded = ReadFromMemory(w.bytes, table);
    // All seven records are counted, and that count is what makes Check go on to type 6. Its frame
    // is good and its explosion size of 0 is the only fault.
    ASSERT_EQ(loaded, 7);
    char problem[256] = {};
    EXPECT_FALSE(CEnemyTableLoader::Check(table, loaded, problem, sizeof problem));
    EXPECT_NE(std::string(problem).find("種類 6"), std::string::npos) << problem;
}

} // namespace

namespace {
TEST(EnemyTable, FiveTypesAreNotEnough) {
    CEnemy table[ENEMY_TYPES];
    ASSERT_EQ(ReadFromMemory(PlayableFile().bytes, table), 6);
    char problem[256] = {};
    // The table holds six good records; only the count passed in says five. Check goes by that
    // count, not by what lies in the table, and the same table passes with 6.
    EXPECT_FALSE(CEnemyTableLoader::Check(table, 5, problem, sizeof problem));
    EXPECT_TRUE(CEnemyTableLoader::Check(table, 6, problem, sizeof problem));
}
} // namespace
