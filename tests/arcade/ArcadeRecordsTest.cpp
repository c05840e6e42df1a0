/*
 * Tests the table of best arcade runs, one per game level, and the text file that keeps it. Offer
 * decides whether a run replaces the held one, Save writes the table out, and Load reads it back
 * and reports Read, Missing or Damaged. A load is all or nothing: one bad line leaves every level
 * without a record, whatever the object held before. When writing fails, which a replaced write
 * function brings about, Save must leave the old file as it was.
 */
#include "arcade/CArcadeRecords.h"

#include "host/system/FileAccess.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts line ends, so an unterminated last line is not counted, and 1 means a single finished
// message line.
int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// set has to be raised by hand: a default ArcadeRecord stands for no finished ladder, and Offer
// refuses it.
ArcadeRecord Record(int continues, std::uint32_t frames, int roundsLost) {
    ArcadeRecord r;
    r.set = true;
    r.continues = continues;
    r.frames = frames;
    r.roundsLost = roundsLost;
    return r;
}

void ExpectNone(const CArcadeRecords& records) {
    for (int level = 1; level <= ARCADE_LEVELS; ++level) {
        EXPECT_FALSE(records.Best(level).set) << "level " << level;
    }
}

class ArcadeRecordsTest : public testing::Test {
protected:
    void TearDown() override { host::SetFileWriteHook(nullptr); }
    ScratchFolder folder;
    // Members are built in the order they are declared, so folder must stay above path, which is
    // made from it.
    std::string path = folder.File(ARCADE_RECORDS_FILE_NAME);
};

TEST_F(ArcadeRecordsTest, TheBestOfEachLevelIsWrittenAndReadBack) {
    CArcadeRecords records;
    ASSERT_TRUE(records.Offer(1, Record(2, 40000, 5)));
    // 0xFFFFFFFF is the largest 32-bit time, so a reader that went through a signed 32-bit number
    // would fail here.
    ASSERT_TRUE(records.Offer(3, Record(0, 0xFFFFFFFFu, 0)));
    ASSERT_TRUE(records.Save(path.c_str()));
    EXPECT_NE(ReadText(path).find("normal=none\n"), std::string::npos);

    CArcadeRecords read;
    testing::internal::CaptureStderr();
    EXPECT_EQ(read.Load(path.c_str()), ArcadeRecordsRead::Read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read.Best(1).continues, 2);
    EXPECT_EQ(read.Best(1).frames, 40000u);
    EXPECT_EQ(read.Best(1).roundsLost, 5);
    EXPECT_FALSE(read.Best(2).set);
    EXPECT_EQ(read.Best(3).frames, 0xFFFFFFFFu);
    EXPECT_EQ(read.Text(), records.Text());
}

TEST_F(ArcadeRecordsTest, FewerContinuesWinThenTheShorterTime) {
    struct Case {
        ArcadeRecord candidate;
        bool kept;
    };
    const ArcadeRecord held = Record(1, 30000, 2);
    // Lost rounds never decide. The held run has 1 continue and 30000 frames; the third candidate
    // matches both and lost fewer rounds, yet is refused.
    const Case cases[] = {
        {Record(0, 90000, 9), true},  // fewer continues, however slow
        {Record(1, 29999, 9), true},  // as many, faster
        {Record(1, 30000, 0), false}, // as many, as fast: the first stays
        {Record(1, 30001, 0), false}, // slower
        {Record(2, 100, 0), false},   // more continues, however fast
        {ArcadeRecord(), false},      // no ladder finished
    };
    for (const Case& c : cases) {
        CArcadeRecords records;
        ASSERT_TRUE(records.Offer(2, held));
        EXPECT_EQ(records.Offer(2, c.candidate), c.kept)
            << c.candidate.continues << " continues, " << c.candidate.frames << " frames";
        const ArcadeRecord best = records.Best(2);
        EXPECT_EQ(best.frames, c.kept ? c.candidate.frames : held.frames);
    }
    CArcadeRecords records;
    // The game's levels only: a hand-edited level has no records.
    EXPECT_FALSE(records.Offer(0, Record(0, 1, 0)));
    EXPECT_FALSE(records.Offer(4, Record(0, 1, 0)));
    EXPECT_FALSE(records.Best(4).set);
}

TEST_F(ArcadeRecordsTest, AMissingFileGivesNoRecordsAndOneLine) {
    CArcadeRecords records;
    // A record is put in first, so the check at the end shows that a failed Load clears the table
    // instead of leaving it alone.
    ASSERT_TRUE(records.Offer(2, Record(0, 5, 0)));
    testing::internal::CaptureStderr();
    EXPECT_EQ(records.Load(path.c_str()), ArcadeRecordsRead::Missing);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(ARCADE_RECORDS_FILE_NAME), std::string::npos) << said;
    ExpectNone(records);
}

TEST_F(ArcadeRecordsTest, ADamagedFileGivesNoRecordsAndOneLineNamingIt) {
    // 4294967296 is 2 to the 32nd, one past the largest time. The 5000 "#" would otherwise be a
    // valid comment line, so only the length condemns it. The last entry needs its explicit length
    // of 14: a string made from the bare literal would stop at the "\0" and never hold the ",3".
    const std::string damaged[] = {
        "normal=1,2\n",                       // a field short
        "normal=1,2,3,4\n",                   // a field too many
        "normal=-1,2,3\n",                    // a sign
        "normal= 1,2,3\n",                    // a space
        "normal=1,,3\n",                      // an empty field
        "normal=1,4294967296,3\n",            // past the time's range
        "normal=1000000,2,3\n",               // past the count's range
        "normal=99999999999,2,3\n",           // more digits than any number kept
        "normal=0x10,2,3\n",                  // not decimal
        "normal=\n",                          // empty
        "normal=nothing\n",                   // neither a record nor none
        "easy=none\neasy=1,2,3\n",            // a level twice
        "expert=1,2,3\n",                     // no such level
        "normal\n",                           // no value
        "=1,2,3\n",                           // no key
        "easy=none\nnormal=1,2,3\ngarbage\n", // good lines, then a bad one
        std::string(5000, '#'),               // longer than any file the game writes
        std::string("normal=1,2\0,3\n", 14),
    };
    for (const std::string& text : damaged) {
        WriteText(path, text);
        CArcadeRecords records;
        ASSERT_TRUE(records.Offer(1, Record(0, 5, 0)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(records.Load(path.c_str()), ArcadeRecordsRead::Damaged) << text;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(said), 1) << text << ": " << said;
        EXPECT_NE(said.find(ARCADE_RECORDS_FILE_NAME), std::string::npos) << said;
        ExpectNone(records);
    }
}

TEST_F(ArcadeRecordsTest, CommentsBlankLinesAndLineEndsOfEitherKindAreRead) {
    // Both kinds of line end are mixed, and the last line has none, which is still valid. The "#"
    // hides easy=junk, which would otherwise count as damage, so level 1 just stays empty.
    WriteText(path, "# kept by hand\r\n\r\nhard=3,700,1\r\n\n#easy=junk\nnormal=none");
    CArcadeRecords records;
    testing::internal::CaptureStderr();
    EXPECT_EQ(records.Load(path.c_str()), ArcadeRecordsRead::Read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(records.Best(3).continues, 3);
    EXPECT_EQ(records.Best(3).frames, 700u);
    EXPECT_FALSE(records.Best(1).set);
}

TEST_F(ArcadeRecordsTest, AFolderInThePlaceOfTheFileIsNeverReadAndSaidInOneLine) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    CArcadeRecords records;
    testing::internal::CaptureStderr();
    EXPECT_EQ(records.Load(path.c_str()), ArcadeRecordsRead::Damaged);
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()), 1);
    ExpectNone(records);
}

// The first call claims up to 8 bytes as written without touching the file, and later ones fail.
// Given 40 bytes it returns 8, and the attempt at the remaining 32 gets -1.
long FailAfterFirstBlock(int fd, const void* data, unsigned long size) {
    // The count lasts for the whole process and is never reset, so a second save through this hook
    // would fail at its first write.
    static int calls = 0;
    (void)fd;
    (void)data;
    if (calls++ == 0) {
        return static_cast<long>(size > 8 ? 8 : size);
    }
    errno = ENOSPC;
    return -1;
}

TEST_F(ArcadeRecordsTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    CArcadeRecords first;
    ASSERT_TRUE(first.Offer(2, Record(4, 123456, 7)));
    ASSERT_TRUE(first.Save(path.c_str()));
    const std::string before = ReadText(path);

    CArcadeRecords second;
    ASSERT_TRUE(second.Offer(2, Record(0, 100, 0)));
    // Installed only after first.Save, which needs the real write to leave a file worth keeping.
    // second holds a better record, so a replaced file would differ from before.
    host::SetFileWriteHook(FailAfterFirstBlock);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Save(path.c_str()));
    const std::string said = testing::internal::GetCapturedStderr();
    host::SetFileWriteHook(nullptr);
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_EQ(ReadText(path), before);
    struct stat info;
    EXPECT_NE(::stat((path + ".tmp").c_str(), &info), 0) << "the temporary file stays";

    CArcadeRecords read;
    EXPECT_EQ(read.Load(path.c_str()), ArcadeRecordsRead::Read);
    EXPECT_EQ(read.Best(2).frames, 123456u);
}

} // namespace
