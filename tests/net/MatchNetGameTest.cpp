// The net match's record of its confirmed frames: cut short where a closed match ends, it
// keeps exactly the frames up to there and the hash after the last of them, and verifies; a
// long one comes in parts that each verify.
#include "MatchWorld.h"

#include "match/CMatchState.h"
#include "net/CMatchNetGame.h"
#include "replay/CReplayPlayer.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace match_test;

namespace {

std::int32_t g_settings[SETTINGS_COUNT] = {0, 0,   1,   1,   17,  30, 32, 31, 46, 47, 48,
                                           0, 200, 203, 205, 208, 51, 52, 53, 0,  2,  1};

// What both players hold at frame f: runs of keys that change every few frames.
FrameInput InputAt(std::uint32_t f) {
    FrameInput input;
    const std::uint8_t moves[4] = {INPUT_KEY_LEFT, INPUT_KEY_RIGHT | INPUT_KEY_UP,
                                   INPUT_KEY_DOWN | INPUT_KEY_ATTACK, INPUT_KEY_DEFEND};
    input.players[0].keys = moves[(f / 17) % 4];
    input.players[1].keys = moves[(f / 23 + 1) % 4];
    return input;
}

// Plays a replay in a world of its own whose generator went elsewhere first: the first frame
// whose hash differs (0 for none), and how many frames it played.
std::uint32_t Verify(const CReplay& replay, std::size_t* played) {
    MatchWorld again;
    again.battle->m_rand.SetState(777);
    CReplayPlayer player;
    player.Begin(&replay, again.battle.get());
    while (!player.Done()) {
        again.Battle().Step(player.NextInput(FrameInput()));
    }
    player.Finish();
    *played = player.Played();
    const std::uint32_t desync = player.FirstDesync();
    player.End();
    return desync;
}

TEST(MatchNetGame, ARecordCutShortKeepsItsFramesAndTheHashAfterTheLast) {
    constexpr std::uint32_t LONG = 330;
    constexpr std::uint32_t KEPT = NET_INPUT_RING - 1; // the furthest back a cut goes
    const struct {
        std::uint32_t recorded, cut, frames;
    } cases[] = {
        {LONG, LONG + 50, LONG}, // past the end: every frame
        {LONG, LONG, LONG},
        {LONG, LONG - 1, LONG - 1},
        {LONG, 300, 300}, // on a stored hash's frame
        {LONG, 250, 250},
        {LONG, LONG - KEPT, LONG - KEPT},
        {LONG, LONG - KEPT - 1, LONG}, // no hash known that far back: kept whole
        {100, 1, 1},
        {100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recorded << " cut at " << c.cut);
        MatchWorld world;
        const std::vector<std::uint8_t> data = EnemyData();
        CMatchNetGame game;
        game.Begin(world.battle.get(), g_settings, data.data(), data.size());
        std::vector<std::uint64_t> hashes;
        for (std::uint32_t f = 1; f <= c.recorded; ++f) {
            game.SaveState(static_cast<int>(f % NET_STATE_SLOTS));
            game.Step(f, InputAt(f));
            hashes.push_back(game.StateHash());
            game.Confirmed(f, InputAt(f), hashes.back());
        }
        const CReplay& replay = game.Finish(c.cut);
        ASSERT_EQ(replay.m_frames.size(), c.frames);
        ASSERT_FALSE(replay.m_hashes.empty());
        EXPECT_EQ(replay.m_hashes.back().frame, c.frames);
        for (const CReplay::Checkpoint& checkpoint : replay.m_hashes) {
            ASSERT_LE(checkpoint.frame, c.frames);
            if (checkpoint.frame > 0) {
                EXPECT_EQ(checkpoint.hash, hashes[checkpoint.frame - 1])
                    << "frame " << checkpoint.frame;
            }
        }

        // Played again from its first state, every hash it keeps matches.
        std::size_t played = 0;
        EXPECT_EQ(Verify(replay, &played), 0u);
        EXPECT_EQ(played, c.frames);
    }
}

// Every confirmed frame, as the session confirms them: each frame's state saved before it
// runs, the hash after it.
void RunConfirmed(CMatchNetGame& game, std::uint32_t from, std::uint32_t to,
                  std::vector<CReplay>* parts) {
    for (std::uint32_t f = from; f <= to; ++f) {
        game.SaveState(static_cast<int>(f % NET_STATE_SLOTS));
        game.Step(f, InputAt(f));
        game.Confirmed(f, InputAt(f), game.StateHash());
        if (const CReplay* part = game.TakeFullPart()) {
            parts->push_back(*part);
        }
    }
}

TEST(MatchNetGame, ALongMatchIsRecordedInPartsThatEachVerifyFromTheirOwnStart) {
    constexpr std::size_t PART = 250;
    MatchWorld world;
    const std::vector<std::uint8_t> data = EnemyData();
    CMatchNetGame game(PART);
    game.Begin(world.battle.get(), g_settings, data.data(), data.size());
    std::vector<CReplay> copies;
    RunConfirmed(game, 1, 620, &copies);
    ASSERT_EQ(copies.size(), 2u) << "frames 1-250 and 251-500 are whole";
    EXPECT_EQ(game.Recorded(), 120u);
    copies.push_back(game.Finish(620));

    std::uint32_t first = 1;
    for (const CReplay& part : copies) {
        SCOPED_TRACE(testing::Message() << "the part from frame " << first);
        ASSERT_FALSE(part.m_frames.empty());
        for (std::size_t i = 0; i < part.m_frames.size(); ++i) {
            ASSERT_EQ(part.m_frames[i], InputAt(first + static_cast<std::uint32_t>(i)));
        }
        EXPECT_EQ(part.m_hashes.back().frame, part.m_frames.size());
        std::size_t played = 0;
        EXPECT_EQ(Verify(part, &played), 0u);
        first += static_cast<std::uint32_t>(part.m_frames.size());
    }
    EXPECT_EQ(first, 621u);
}

TEST(MatchNetGame, ACutBeforeThePartBeingRecordedLeavesItEmpty) {
    MatchWorld world;
    const std::vector<std::uint8_t> data = EnemyData();
    CMatchNetGame game(100);
    game.Begin(world.battle.get(), g_settings, data.data(), data.size());
    std::vector<CReplay> copies;
    RunConfirmed(game, 1, 110, &copies);
    ASSERT_EQ(copies.size(), 1u);
    const CReplay& rest = game.Finish(95); // the other side confirmed no more
    EXPECT_TRUE(rest.m_frames.empty());
    EXPECT_EQ(game.Recorded(), 0u);
}

} // namespace
