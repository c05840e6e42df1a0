// A replay's facts (when it began, who played, the level, the rounds won, the winner, its
// frames): the recorder fills in what the match says at its end, they read back from the
// header alone, a file of format 1 still plays with its facts unknown, and a header whose facts
// no match could give is refused.
#include "MatchWorld.h"

#include "host/bytes/LittleEndian.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace match_test;

namespace {

std::int32_t g_settings[SETTINGS_COUNT] = {0, 0,   1,   1,   17,  30, 32, 31, 46, 47, 48,
                                           0, 200, 203, 205, 208, 51, 52, 53, 0,  2,  1};

constexpr std::int64_t BEGAN = 1798876800; // 2027-01-02 08:00 UTC

// `frames` frames of a match against a CPU of strength 3 at level 2, ending 1 to 3.
CReplay Record(int frames) {
    MatchWorld world;
    world.Start();
    CReplayRecorder recorder;
    const std::vector<std::uint8_t> data = EnemyData();
    recorder.Begin(world.battle.get(), g_settings, data.data(), data.size());
    CReplay::Facts facts;
    facts.began = BEGAN;
    facts.mode = REPLAY_MODE_VERSUS_CPU;
    facts.cpuLevel[1] = 3;
    facts.gameLevel = 2;
    facts.frames = 99999; // the recorder's own count wins
    recorder.SetFacts(facts);
    FrameInput input;
    for (int f = 0; f < frames; ++f) {
        input.players[0].keys = static_cast<std::uint8_t>((f / 7) % 2 ? INPUT_KEY_LEFT : 0);
        world.Battle().Step(recorder.NextInput(input));
    }
    world.Battle().m_ships[0].m_wins = 1;
    world.Battle().m_ships[1].m_wins = 3;
    return recorder.Finish();
}

std::vector<std::uint8_t> Bytes(const CReplay& replay) {
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    return bytes;
}

// Where format 2's facts begin: after the magic, the format, the version text's length and text.
std::size_t FactsAt(const std::vector<std::uint8_t>& bytes) {
    return 8 + 4 + 2 + host::ReadLe16(bytes.data() + 12) + 2;
}

// The same file in format 1: no facts block.
std::vector<std::uint8_t> AsFormat1(std::vector<std::uint8_t> bytes) {
    const std::size_t at = FactsAt(bytes) - 2;
    bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 28));
    bytes[8] = 1;
    return bytes;
}

void ExpectFacts(const CReplay::Facts& f, std::uint32_t frames) {
    EXPECT_TRUE(f.known);
    EXPECT_EQ(f.began, BEGAN);
    EXPECT_EQ(f.mode, REPLAY_MODE_VERSUS_CPU);
    EXPECT_EQ(f.cpuLevel[0], 0);
    EXPECT_EQ(f.cpuLevel[1], 3);
    EXPECT_EQ(f.gameLevel, 2);
    EXPECT_EQ(f.wins[0], 1);
    EXPECT_EQ(f.wins[1], 3);
    EXPECT_EQ(f.winner, 2);
    EXPECT_EQ(f.frames, frames);
}

std::string Write(ScratchFolder& folder, const char* name, const std::vector<std::uint8_t>& b) {
    const std::string path = folder.File(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

} // namespace

TEST(ReplayFactsTest, TheRecorderFillsInTheEndAndTheFactsReadBackFromTheFileAndItsHeader) {
    const CReplay replay = Record(250);
    ExpectFacts(replay.m_facts, 250);
    const std::vector<std::uint8_t> bytes = Bytes(replay);
    CReplay back;
    std::string problem;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), &problem)) << problem;
    ExpectFacts(back.m_facts, 250);

    // The header alone: a file cut after it still lists, though it no longer plays.
    ScratchFolder folder;
    std::vector<std::uint8_t> cut(bytes.begin(),
                                  bytes.begin() + static_cast<long>(FactsAt(bytes) + 40));
    const std::string path = Write(folder, "cut.zrp", cut);
    CReplay::Facts facts;
    ASSERT_TRUE(CReplay::ReadFacts(path, &facts, &problem)) << problem;
    ExpectFacts(facts, 250);
    EXPECT_FALSE(back.LoadFile(path, &problem));
}

TEST(ReplayFactsTest, AFileOfFormatOneStillPlaysWithItsFactsUnknown) {
    const CReplay replay = Record(120);
    const std::vector<std::uint8_t> old = AsFormat1(Bytes(replay));
    CReplay back;
    std::string problem;
    ASSERT_TRUE(back.Decode(old.data(), old.size(), &problem)) << problem;
    EXPECT_FALSE(back.m_facts.known);
    EXPECT_EQ(back.m_facts.mode, REPLAY_MODE_UNKNOWN);
    EXPECT_EQ(back.m_frames.size(), 120u);
    ASSERT_EQ(back.m_hashes.size(), replay.m_hashes.size());
    EXPECT_EQ(back.m_hashes.back().hash, replay.m_hashes.back().hash);

    ScratchFolder folder;
    CReplay::Facts facts;
    facts.mode = REPLAY_MODE_NET;
    ASSERT_TRUE(CReplay::ReadFacts(Write(folder, "old.zrp", old), &facts, &problem)) << problem;
    EXPECT_FALSE(facts.known);
    EXPECT_EQ(facts.mode, REPLAY_MODE_UNKNOWN);
}

TEST(ReplayFactsTest, FactsNoMatchGivesAreRefusedByTheReaderAndTheHeaderAlike) {
    const std::vector<std::uint8_t> good = Bytes(Record(50));
    // Offsets in the 22 bytes: began 0, mode 8, strengths 9 and 10, level 11, wins 12 and 14,
    // winner 16, reserved 17, frames 18.
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        bool headerRefuses; // frames are the payload's to check
    };
    const Case cases[] = {
        {"a mode past the last", 8, REPLAY_MODE_LAST + 1, true},
        {"a CPU strength past the largest", 10, REPLAY_MAX_CPU_LEVEL + 1, true},
        {"a level past 3", 11, 4, true},
        {"more rounds than a ship counts", 12, REPLAY_MAX_WINS + 1, true},
        {"a winner the rounds do not give", 16, 1, true},
        {"a reserved byte set", 17, 1, true},
        {"frames other than the replay's", 18, 49, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        const std::size_t at = FactsAt(bytes);
        bytes[at + c.offset] = c.value;
        // The facts' own check sum is made right, so that only the value is wrong.
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data() + at, 22));
        for (int b = 0; b < 4; ++b) {
            bytes[at + 22 + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(crc >> (8 * b));
        }
        CReplay replay;
        std::string problem;
        EXPECT_FALSE(replay.Decode(bytes.data(), bytes.size(), &problem)) << c.what;
        EXPECT_NE(problem.find("facts"), std::string::npos) << c.what << ": " << problem;
        EXPECT_TRUE(replay.m_frames.empty()) << c.what;
        CReplay::Facts facts;
        problem.clear();
        EXPECT_EQ(CReplay::ReadFacts(Write(folder, "bad.zrp", bytes), &facts, &problem),
                  !c.headerRefuses)
            << c.what << ": " << problem;
    }
    // A fact changed without its check sum.
    std::vector<std::uint8_t> bytes = good;
    bytes[FactsAt(bytes) + 3] ^= 1;
    CReplay replay;
    std::string problem;
    EXPECT_FALSE(replay.Decode(bytes.data(), bytes.size(), &problem));
    EXPECT_NE(problem.find("damaged (its facts)"), std::string::npos) << problem;
}
