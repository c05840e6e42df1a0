// The start state the hellos compare: the level does not count (the host's is applied at the
// first frame on both sides), anything else that would make the two matches differ does.
#include "MatchWorld.h"

#include "net/CMatchNetGame.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace match_test;

namespace {

TEST(StartHash, OnlyWhatWouldMakeTheMatchesDifferCounts) {
    const struct {
        const char* what;
        int level;
        std::uint32_t rand;
        int explosionCounter;
        int framesRun;
        bool same;
    } cases[] = {
        {"the same start", 2, 1, 0, 0, true},
        {"another level", 3, 1, 0, 0, true},
        {"another generator", 2, 2, 0, 0, false},
        {"another explosion counter", 2, 1, 1, 0, false},
        {"a match already begun", 2, 1, 0, 1, false},
    };
    const std::vector<std::uint8_t> data = EnemyData();
    const std::int32_t settings[SETTINGS_COUNT] = {};
    std::uint64_t reference = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchWorld world;
        world.battle->SetLevel(c.level);
        world.battle->m_rand.SetState(c.rand);
        world.battle->m_explosion.toggle = 0;
        world.battle->m_explosion.counter = c.explosionCounter;
        for (int f = 0; f < c.framesRun; ++f) {
            world.battle->Step(FrameInput());
        }
        CMatchNetGame game;
        game.Begin(world.battle.get(), settings, data.data(), data.size());
        const std::uint64_t hash = game.StartHash();
        EXPECT_EQ(hash, game.StartHash()) << "the hash changes nothing";
        if (reference == 0) {
            reference = hash;
        }
        EXPECT_EQ(hash == reference, c.same);
    }
}

} // namespace
