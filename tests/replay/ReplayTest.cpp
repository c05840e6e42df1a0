// Replays: a recorded match plays back frame for frame with its own enemy data; the file reads
// back what was written, stays small, and is refused with a reason when it is not whole.
#include "MatchWorld.h"
#include "RandomKeys.h"

#include "enemies/CEnemyManager.h"
#include "match/CMatchState.h"
#include "replay/CReplay.h"
#include "replay/CReplayPlayer.h"
#include "replay/CReplayRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace match_test;
using replay_test::RandomKeys;

namespace {

// Plays matches with random keys into replays and checks what comes back: the state after each
// frame, the encoded bytes, and the answers to damaged or edited input. RecordMatch feeds the keys
// through a CReplayRecorder into a MatchWorld and returns the finished replay, which tests then
// play in a fresh world with a CReplayPlayer or pass through Encode and Decode. A full playback
// runs in one order: Begin, NextInput before each Step until Done, Finish, then End. The settings
// here go into each recording, and the settings test edits copies of them.
std::int32_t g_settings[SETTINGS_COUNT] = {0, 0,   1,   1,   17,  30, 32, 31, 46, 47, 48,
                                           0, 200, 203, 205, 208, 51, 52, 53, 0,  2,  1};

// Records `frames` frames of a match into a replay; the hash after every frame in hashes.
CReplay RecordMatch(int frames, std::vector<std::uint64_t>* hashes, std::uint32_t seed = 7) {
    MatchWorld world;
    world.Start();
    CReplayRecorder recorder;
    const std::vector<std::uint8_t> data = EnemyData();
    // Begin comes after Start and before the first Step, so the recording covers each frame that
    // is played here.
    recorder.Begin(world.battle.get(), g_settings, data.data(), data.size());
    // Runs of 4 to 43 frames; the activation key now and then, not with every other key.
    RandomKeys player(seed, 4, 40, INPUT_KEYS_ALL & ~INPUT_KEY_ACTIVATE, 10);
    for (int f = 0; f < frames; ++f) {
        // The battle steps on what NextInput returns, not on the player's own keys, so anything
        // the recorder did to the input would reach the match as well.
        world.Battle().Step(recorder.NextInput(player.Next()));
        if (hashes) {
            CMatchState s;
            s.Save(world.Battle());
            // Entry f is the state after frame f + 1, so hashes[0] belongs to frame 1. It is
            // computed from the battle itself, apart from the hashes the recorder stores.
            hashes->push_back(s.Hash());
        }
    }
    return recorder.Finish();
}

TEST(ReplayTest, ARecordedMatchPlaysBackFrameForFrame) {
    std::vector<std::uint64_t> hashes;
    const CReplay replay = RecordMatch(1234, &hashes);
    ASSERT_EQ(replay.m_frames.size(), 1234u);
    ASSERT_EQ(replay.m_hashes.size(), 13u); // 100, 200, ..., 1200 and 1234
    EXPECT_EQ(replay.m_hashes.back().frame, 1234u);
    EXPECT_EQ(replay.m_hashes.back().hash, hashes.back());
    // The first stored hash is for frame 100, which is index 99 in the list that starts at frame
    // 1.
    EXPECT_EQ(replay.m_hashes[0].hash, hashes[99]);

    // Another run whose generator went elsewhere: the replay depends on nothing before it.
    MatchWorld world;
    world.Battle().m_rand.SetState(4242);
    CReplayPlayer player;
    // This world is never started: Begin alone has to put the recorded match in place.
    player.Begin(&replay, world.battle.get());
    for (std::size_t f = 0; !player.Done(); ++f) {
        // The live input is empty on each frame, so the match can only follow the recording if the
        // keys come from the replay.
        world.Battle().Step(player.NextInput(FrameInput()));
        CMatchState s;
        s.Save(world.Battle());
        ASSERT_EQ(s.Hash(), hashes[f]) << "frame " << f + 1;
    }
    player.Finish();
    // Frames count from 1 in the stored hashes, which leaves 0 free to mean that none of them
    // differed.
    EXPECT_EQ(player.FirstDesync(), 0u);
    EXPECT_EQ(player.Played(), 1234u);
    player.End();
}

TEST(ReplayTest, AChangedInputIsFoundAtTheFirstStoredHashAfterIt) {
    CReplay replay = RecordMatch(650, nullptr);
    // Index 420 is frame 421. Hashes are stored at 100, 200, ..., 600 and 650, so the one at 400
    // still agrees and the one at 500 is the first that can differ. The XOR flips both keys
    // whether or not they were held, so the input is sure to change.
    replay.m_frames[420].players[0].keys ^= INPUT_KEY_LEFT | INPUT_KEY_UP;
    MatchWorld world;
    CReplayPlayer player;
    player.Begin(&replay, world.battle.get());
    while (!player.Done()) {
        world.Battle().Step(player.NextInput(FrameInput()));
    }
    player.Finish();
    EXPECT_EQ(player.FirstDesync(), 500u);
    player.End();
}

TEST(ReplayTest, PlaybackUsesTheReplaysEnemyDataAndGivesTheFileBackAtTheEnd) {
    CReplay replay = RecordMatch(10, nullptr);
    // A replay whose enemies are faster than the installed file's.
    replay.m_enemyData[3] = static_cast<std::uint8_t>(replay.m_enemyData[3] ^ 0x01);
    std::string problem;
    // The edited byte must still pass as enemy data; otherwise the speeds compared below would
    // belong to a replay that could not be used.
    ASSERT_TRUE(
        CReplay::EnemyDataUsable(replay.m_enemyData.data(), replay.m_enemyData.size(), &problem))
        << problem;
    MatchWorld world;
    // Read before Begin, because Begin changes the types in the battle itself. No frame is stepped
    // in this test, so the change is the work of Begin and the return the work of End.
    const int installedSpeed = world.Battle().m_enemies[0].m_types[0].m_speed;
    CReplayPlayer player;
    player.Begin(&replay, world.battle.get());
    EXPECT_NE(world.Battle().m_enemies[0].m_types[0].m_speed, installedSpeed);
    player.End();
    EXPECT_EQ(world.Battle().m_enemies[0].m_types[0].m_speed, installedSpeed);
}

TEST(ReplayTest, TheFileReadsBackWhatWasWritten) {
    const CReplay replay = RecordMatch(300, nullptr);
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    CReplay back;
    std::string problem;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size(), &problem)) << problem;
    EXPECT_EQ(back.m_gameVersion, CReplay::GameVersion());
    EXPECT_EQ(std::memcmp(back.m_settings, g_settings, sizeof g_settings), 0);
    EXPECT_EQ(back.m_enemyData, replay.m_enemyData);
    // The states are compared as raw bytes, so a field added to CMatchState is covered without a
    // change here.
    EXPECT_EQ(std::memcmp(&back.m_start, &replay.m_start, sizeof back.m_start), 0);
    // The sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(back.m_frames.size(), replay.m_frames.size());
    for (std::size_t i = 0; i < back.m_frames.size(); ++i) {
        ASSERT_TRUE(back.m_frames[i] == replay.m_frames[i]) << i;
    }
    ASSERT_EQ(back.m_hashes.size(), replay.m_hashes.size());
    for (std::size_t i = 0; i < back.m_hashes.size(); ++i) {
        EXPECT_EQ(back.m_hashes[i].frame, replay.m_hashes[i].frame);
        EXPECT_EQ(back.m_hashes[i].hash, replay.m_hashes[i].hash);
    }
}

TEST(ReplayTest, FiveMinutesOfPlayStayUnderThirtyKilobytes) {
    const CReplay replay = RecordMatch(30000, nullptr, 99);
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    // The limit is 30720 bytes for 30000 frames, about one byte a frame with the first state and
    // the enemy data included.
    EXPECT_LT(bytes.size(), 30u * 1024u);
    RecordProperty("bytes", static_cast<int>(bytes.size()));
    std::printf("five minutes (30000 frames) of play: %zu bytes\n", bytes.size());
}

TEST(ReplayTest, AFileCutAnywhereOrWithAnyByteChangedIsRefusedWithAReason) {
    const CReplay replay = RecordMatch(120, nullptr);
    std::vector<std::uint8_t> bytes;
    replay.Encode(&bytes);
    // The cuts run from 0, an empty file, to one byte short of the whole.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CReplay back;
        std::string problem;
        ASSERT_FALSE(back.Decode(bytes.data(), cut, &problem)) << cut;
        EXPECT_FALSE(problem.empty());
        // A refused file must leave no frames behind in the replay it was read into.
        EXPECT_TRUE(back.m_frames.empty());
    }
    // Bytes of the header's version text are informative; every other byte counts.
    const std::size_t versionAt = 14;
    // The length comes from GameVersion, so the skipped range follows a longer or shorter version
    // text.
    const std::size_t versionEnd = versionAt + std::strlen(CReplay::GameVersion());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (at >= versionAt && at < versionEnd) {
            continue;
        }
        std::vector<std::uint8_t> changed = bytes;
        // XOR with 0x24 flips two bits, so the byte differs from the original whatever it held.
        changed[at] ^= 0x24;
        CReplay back;
        std::string problem;
        if (back.Decode(changed.data(), changed.size(), &problem)) {
            // Only a bit the packed stream does not use (the padding of its last byte) may
            // change, and then the replay is the same.
            std::vector<std::uint8_t> again;
            back.Encode(&again);
            // The new encoding is held against the original bytes, not the changed ones: a change
            // that was taken must vanish when the replay is written again.
            EXPECT_EQ(again, bytes) << "byte " << at << " changed what the replay says";
        }
    }
}

TEST(ReplayTest, SettingsTheGameWouldNotHoldAreRefused) {
    struct Case {
        int line;
        std::int32_t value;
        bool usable;
    };
    const Case cases[] = {{4, 255, true},    {4, 256, false}, {11, 1, true}, {12, -1, false},
                          {18, 1000, false}, {20, 7, true},   {2, 99, true}, {19, 0, true}};
    for (const Case& c : cases) {
        std::int32_t settings[SETTINGS_COUNT];
        // Each case edits one line of a fresh copy, so a refusal can only come from that line.
        std::memcpy(settings, g_settings, sizeof settings);
        settings[c.line] = c.value;
        std::string problem;
        EXPECT_EQ(CReplay::SettingsUsable(settings, &problem), c.usable)
            << "line " << c.line << " = " << c.value << ": " << problem;
    }
}

TEST(ReplayTest, AnIdleRecorderPassesTheInputOnAndRecordsNothing) {
    // Begin is never called on this recorder, which is what keeps it idle.
    CReplayRecorder recorder;
    EXPECT_FALSE(recorder.Recording());
    FrameInput in;
    in.players[0].keys = INPUT_KEY_UP;
    EXPECT_TRUE(recorder.NextInput(in) == in) << "an idle recorder passes the input on";
    EXPECT_EQ(recorder.Frames(), 0u);
}

} // namespace
