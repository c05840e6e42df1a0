// The real match through a link that goes dark, in simulated time: both sides wait out a
// blackout of 10 s and go on to the same states as an offline run of the confirmed inputs;
// one of 20 s ends both, and both records end on the same frame with the same state.
#include "host/net/LoopbackTransport.h"
#include "match/MatchWorld.h"
#include "net/CMatchNetGame.h"
#include "replay/CReplayPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using namespace match_test;

namespace {

// The match with every confirmed frame's state hash kept.
class HashedGame : public CMatchNetGame {
public:
    void Confirmed(std::uint32_t frame, const FrameInput& input, std::uint64_t hash) override {
        CMatchNetGame::Confirmed(frame, input, hash);
        m_hashes.push_back(hash);
    }
    std::vector<std::uint64_t> m_hashes;
};

// Keys that change every few frames, from a seeded generator.
struct Player {
    std::uint32_t state;
    NetPlayerInput held;
    NetPlayerInput Next() {
        state = state * 1664525u + 1013904223u;
        if ((state >> 28) < 2) {
            const std::uint8_t moves[4] = {INPUT_KEY_LEFT, INPUT_KEY_RIGHT, INPUT_KEY_UP,
                                           INPUT_KEY_ATTACK};
            held.keys = moves[(state >> 8) % 4];
        }
        return held;
    }
};

// Plays a replay on a world of its own: the first frame whose hash differs (0 for none).
std::uint32_t Verify(const CReplay& replay, std::size_t* played) {
    MatchWorld again;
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

struct Match {
    MatchWorld world;
    CSurface otherFields[2];
    CMidiPlayer otherMusic;
    std::unique_ptr<CBattle> other;
    HashedGame games[2];
    CRollbackSession sessions[2];
    Player players[2] = {{5, {}}, {17, {}}};
    host::LoopbackLink link;

    Match(std::int64_t darkFrom, std::int64_t darkTo, std::uint32_t frames) : link(31, 30, 5, 2) {
        for (CSurface& field : otherFields) {
            field.CreateOffscreen(240, 320, false);
        }
        other = std::make_unique<CBattle>(otherFields, &world.input, nullptr, &otherMusic);
        other->m_keys[0] = Player1Keys();
        other->m_keys[1] = Player2Keys();
        CBattle* battles[2] = {world.battle.get(), other.get()};
        const std::vector<std::uint8_t> enemyData = EnemyData();
        const std::int32_t settings[SETTINGS_COUNT] = {};
        for (int s = 0; s < 2; ++s) {
            battles[s]->SetLevel(2);
            NetHello hello;
            std::snprintf(hello.gameVersion, sizeof(hello.gameVersion), "test");
            hello.role = s == 0 ? NET_ROLE_HOST : NET_ROLE_JOIN;
            hello.level = s == 0 ? 2 : 0;
            games[s].Begin(battles[s], settings, enemyData.data(), enemyData.size());
            sessions[s].Begin(&link.End(s), &games[s], hello, NET_DELAY_AUTO, frames, 0);
        }
        link.SetBlackout(darkFrom, darkTo);
        link.Connect();
    }
    void Run(int maxTicks) {
        for (int tick = 0; tick < maxTicks && !(sessions[0].Ended() && sessions[1].Ended());
             ++tick) {
            link.SetNow(tick * 10);
            for (int s = 0; s < 2; ++s) {
                sessions[s].Tick(players[s].Next(), tick * 10);
            }
        }
    }
};

TEST(NetBlackout, TenSecondsDarkTheMatchGoesOnToTheSameStates) {
    constexpr std::uint32_t FRAMES = 500;
    Match match(2000, 12000, FRAMES);
    match.Run(4000);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(match.sessions[s].Ended(), NET_END_FINISHED) << s;
        ASSERT_EQ(match.games[s].m_hashes.size(), FRAMES) << s;
    }
    EXPECT_EQ(match.games[0].m_hashes, match.games[1].m_hashes);
    std::size_t played = 0;
    EXPECT_EQ(Verify(match.games[1].Finish(match.sessions[1].RecordEnd()), &played), 0u);
    EXPECT_EQ(played, FRAMES);
}

TEST(NetBlackout, TwentySecondsDarkBothEndOnTheSameFrame) {
    Match match(2000, 22000, 0);
    match.Run(4000);
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(match.sessions[s].Ended(), NET_END_LOST) << s;
    }
    const std::uint32_t end = match.sessions[0].RecordEnd();
    ASSERT_EQ(match.sessions[1].RecordEnd(), end);
    ASSERT_GT(end, 0u);
    const CReplay& host = match.games[0].Finish(end);
    const CReplay& join = match.games[1].Finish(end);
    ASSERT_EQ(host.m_frames.size(), end);
    ASSERT_EQ(join.m_frames.size(), end);
    EXPECT_EQ(match.games[0].m_hashes[end - 1], match.games[1].m_hashes[end - 1]);
    std::size_t played = 0;
    EXPECT_EQ(Verify(join, &played), 0u);
    EXPECT_EQ(played, end);
}

} // namespace
